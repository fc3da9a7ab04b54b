#include "model/objectiveFunction.h"

#include "model/netScenario.h"
#include "tslib/errors.h"

namespace model {

namespace {

template <typename T> T* itemAt(const std::vector<std::unique_ptr<T>>& items, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        tslib::ListIndexError(index);
    return items[static_cast<std::size_t>(index)].get();
}

} // namespace

TObjFktCriterion::TObjFktCriterion(std::uint8_t type, double weight, TNet* reference)
    : Type(type), Reference(reference), Weight(weight) {}

TObjFktCriterion* TObjectiveFunction::GetCriterion(int index) const {
    return itemAt(criteria_, index);
}

TObjFktCriterion* TObjectiveFunction::AddCriterion(std::uint8_t type, TNet* reference, double weight) {
    auto criterion = std::make_unique<TObjFktCriterion>(type, weight, reference);
    criterion->Owner = this;
    criteria_.push_back(std::move(criterion));
    return criteria_.back().get();
}

void TObjectiveFunction::DeleteCriterion(int index) {
    itemAt(criteria_, index);
    criteria_.erase(criteria_.begin() + index);
}

TMultiObjectiveFunction::TMultiObjectiveFunction(TNetScenario& scenario)
    : TNet(scenario, kMultiObjectiveFunctionsSequence) {
    AddObjectiveFunction();
    scenario.MultiObjectiveFunctions().Add(this);
}

TMultiObjectiveFunction::~TMultiObjectiveFunction() {
    Clear();
    Scenario().MultiObjectiveFunctions().Remove(this);
}

TObjectiveFunction* TMultiObjectiveFunction::GetObjectiveFunction(int index) const {
    return itemAt(functions_, index);
}

TObjectiveFunction* TMultiObjectiveFunction::AddObjectiveFunction() {
    functions_.push_back(std::make_unique<TObjectiveFunction>(this));
    return functions_.back().get();
}

void TMultiObjectiveFunction::Clear() {
    functions_.clear();
}

int TMultiObjectiveFunction::IndexOf(const TObjectiveFunction* function) const {
    for (std::size_t i = 0; i < functions_.size(); ++i)
        if (functions_[i].get() == function)
            return static_cast<int>(i);
    return -1;
}

void RemoveCriteriaReferencing(TNetScenario& scenario, const TNet* item) {
    for (const TMultiObjectiveFunction* set : scenario.MultiObjectiveFunctions())
        for (int f = 0; f < set->Count(); ++f) {
            TObjectiveFunction* function = set->GetObjectiveFunction(f);
            for (int c = function->Count() - 1; c >= 0; --c)
                if (function->GetCriterion(c)->Reference == item)
                    function->DeleteCriterion(c);
        }
}

} // namespace model
