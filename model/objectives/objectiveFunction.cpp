#include "model/objectives/objectiveFunction.h"

#include "model/network/modelErrors.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/systemTotals.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "tslib/errors.h"

#include <algorithm>
#include <array>

namespace model {

using platform::N_;

namespace {

// Failure probabilities count only above this.
constexpr double kTolerableFailureProbability = 0.011;
constexpr double kMillion = 1e-6;

template <typename T> const T& referenceAs(const TNet* reference) {
    const auto* typed = dynamic_cast<const T*>(reference);
    if (!typed)
        throw EInvalidCast();
    return *typed;
}

double failureCriterion(double probability) {
    return 100 * std::max(probability - kTolerableFailureProbability, 0.0);
}

template <typename T> T* itemAt(const std::vector<std::unique_ptr<T>>& items, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        tslib::ListIndexError(index);
    return items[static_cast<std::size_t>(index)].get();
}

} // namespace

std::string CriterionTypeName(std::uint8_t type) {
    static constexpr std::array<const char*, 11> names{N_("Total transportation cost"),
                                                       N_("Total pumping cost"),
                                                       N_("Total power generation benefit"),
                                                       N_("Total energy consumption"),
                                                       N_("Total firm power generation"),
                                                       N_("Total water losses"),
                                                       N_("Annual withdrawal"),
                                                       N_("Average annual failure probability"),
                                                       N_("Maximum annual failure probability"),
                                                       N_("Average annual deficit"),
                                                       N_("Maximum annual deficit")};
    if (type < 1 || type > names.size())
        return platform::tr("Unknown criterion");
    return platform::tr(names[type - 1u]);
}

TObjFktCriterion::TObjFktCriterion(std::uint8_t type, double weight, TNet* reference)
    : Type(type), Reference(reference), Weight(weight) {}

TObjFktCriterion::~TObjFktCriterion() {
    if (!Owner || !Owner->MultiObjectiveFunction)
        return;
    Owner->MultiObjectiveFunction->Scenario().Cleanups().GoingAway<TObjFktCriterion>(*this);
}

double TObjFktCriterion::CriterionDataValue(const TSystemTotals& scenario) const {
    using enum TCriterionType;
    switch (static_cast<TCriterionType>(Type)) {
    case TotalTransportationCost:
        return scenario.TotalTransportationCost;
    case TotalPumpingCost:
        return scenario.TotalPumpingCost;
    case TotalPowerGenerationBenefit:
        return -scenario.TotalPowerGenerationBenefit;
    case TotalEnergyConsumption:
        return scenario.TotalEnergyConsumption * kMillion;
    case TotalFirmPowerGeneration:
        return -scenario.TotalFirmPowerGeneration * kMillion;
    case TotalWaterLosses:
        return scenario.TotalWaterLosses;
    case AnnualWithdrawal:
        return -referenceAs<TNode>(Reference).AnnualWithdrawal;
    case AverageAnnualFailureProbability:
        return failureCriterion(referenceAs<TTarget>(Reference).Statistics.AverageAnnualFailureProbability);
    case MaximumAnnualFailureProbability:
        return failureCriterion(referenceAs<TTarget>(Reference).Statistics.MaxAnnualFailureProbability);
    case AverageAnnualDeficit:
        return referenceAs<TTarget>(Reference).Statistics.AverageAnnualDeficit;
    case MaximumAnnualDeficit:
        return referenceAs<TTarget>(Reference).Statistics.MaxAnnualDeficit;
    }
    throw platform::Exception(platform::tr("Unknown Criterion Type"));
}

std::string TObjFktCriterionData::Crit_Type() const {
    return Criterion ? CriterionTypeName(Criterion->Type) : std::string();
}

std::string TObjFktCriterionData::Reference() const {
    return Criterion ? NameOf(Criterion->Reference) : std::string();
}

double TObjFktCriterionData::Weight() const {
    return Criterion ? Criterion->Weight : 0;
}

double TObjFktCriterionData::Value() const {
    return Weight() * DataValue;
}

const TPropertyTable<TObjFktCriterionData>& TObjFktCriterionData::Properties() {
    using Data = TObjFktCriterionData;
    static const TPropertyTable<Data> table{
        ReadOnlyString<Data>("Crit_Type", std::mem_fn(&Data::Crit_Type)),
        ReadOnlyString<Data>("Reference", std::mem_fn(&Data::Reference)),
        FloatField("DataValue", &Data::DataValue),
        {"Weight",
         TPropertyKind::Float,
         [](const Data& data) -> TPropertyValue { return data.Weight(); },
         {}},
        {"Value", TPropertyKind::Float, [](const Data& data) -> TPropertyValue { return data.Value(); }, {}},
    };
    return table;
}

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
    Scenario().Cleanups().GoingAway<TNet>(*this);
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

void AddObjectivesCleanups(TNetScenario& scenario) {
    scenario.Cleanups().Add<TNet>([&scenario](const TNet& item) {
        FreeControlVariablesReferencing(scenario, &item);
        RemoveCriteriaReferencing(scenario, &item);
    });
}

} // namespace model
