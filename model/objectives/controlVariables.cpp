#include "model/objectives/controlVariables.h"

#include "model/network/netScenario.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "platform/catalogue.h"
#include "platform/exception.h"

#include <array>

namespace model {

using platform::N_;

namespace {

// The types of control variables by the value they stand for; 5..12 are the step values of targets.
constexpr TControlVariableType kParameterA = 1;
constexpr TControlVariableType kParameterB = 2;
constexpr TControlVariableType kLowerThreshold = 3;
constexpr TControlVariableType kUpperThreshold = 4;
constexpr TControlVariableType kLastTargetValue = 12;

template <typename Values> auto& valueAt(Values& values, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size())
        throw platform::ERangeError();
    return values[static_cast<std::size_t>(index)];
}

} // namespace

std::string ControlVariableTypeName(TControlVariableType type) {
    static constexpr std::array<const char*, 12> names{N_("Parameter A"),
                                                       N_("Parameter B"),
                                                       N_("Lower threshold"),
                                                       N_("Upper threshold"),
                                                       N_("Min. volume"),
                                                       N_("Max. volume"),
                                                       N_("Firm power generation"),
                                                       N_("Annual irrigation"),
                                                       N_("Annual supply"),
                                                       N_("Min. flow"),
                                                       N_("Max. flow"),
                                                       N_("Constant flow")};
    if (type < 1 || type > names.size())
        return {};
    return platform::tr(names[type - 1u]);
}

TControlVariable::TControlVariable(TControlVariablesSet* set) : VariablesSet(set) {}

TControlVariable::~TControlVariable() {
    if (!VariablesSet)
        return;
    VariablesSet->variables_.Remove(this);
    VariablesSet->Scenario().Cleanups().GoingAway<TControlVariable>(*this);
}

void TControlVariable::CopyFrom(const TControlVariable& other) {
    Type = other.Type;
    Distribution = other.Distribution;
    Reference = other.Reference;
    Minimum = other.Minimum;
    Maximum = other.Maximum;
}

int TControlVariable::ValueCount() const {
    switch (Distribution) {
    case 2:
        return 2;
    case 4:
        return 12;
    default:
        return 1;
    }
}

bool TControlVariable::IsRuleParameter() const {
    return Type == kParameterA || Type == kParameterB;
}

double* TControlVariable::ModelValue(std::int32_t num) const {
    if (IsRuleParameter()) {
        auto* reservoir = dynamic_cast<TReservoir*>(Reference);
        if (!reservoir)
            return nullptr;
        TRuleParameters& parameters = valueAt(reservoir->SeasonParameters, num);
        return Type == kParameterA ? &parameters.A : &parameters.B;
    }
    if (Type == kLowerThreshold || Type == kUpperThreshold) {
        auto* group = dynamic_cast<TBoreholeGroup*>(Reference);
        if (!group)
            return nullptr;
        return Type == kLowerThreshold ? &group->THRESHOLD_LO : &group->THRESHOLD_UP;
    }
    if (Type > kUpperThreshold && Type <= kLastTargetValue) {
        auto* target = dynamic_cast<TTarget*>(Reference);
        return target ? &valueAt(target->StepValues, num) : nullptr;
    }
    return nullptr;
}

std::string TControlVarData::CV_Type() const {
    return Variable ? ControlVariableTypeName(Variable->Type) : std::string();
}

std::string TControlVarData::Reference() const {
    return Variable ? NameOf(Variable->Reference) : std::string();
}

void TControlVarData::ReadValue() {
    if (!Variable)
        return;
    if (const double* value = Variable->ModelValue(Num))
        Value = *value;
}

const TPropertyTable<TControlVarData>& TControlVarData::Properties() {
    using Data = TControlVarData;
    static const TPropertyTable<Data> table{
        ReadOnlyString<Data>("CV_Type", std::mem_fn(&Data::CV_Type)),
        ReadOnlyString<Data>("Reference", std::mem_fn(&Data::Reference)),
        IntegerField("Num", &Data::Num),
        FloatField("Value", &Data::Value),
    };
    return table;
}

TControlVariablesSet::TControlVariablesSet(TNetScenario& scenario)
    : TNet(scenario, kControlVariablesSetsSequence) {
    scenario.ControlVariablesSets().Add(this);
}

TControlVariablesSet::~TControlVariablesSet() {
    Clear();
    Scenario().Cleanups().GoingAway<TNet>(*this);
    Scenario().ControlVariablesSets().Remove(this);
}

void TControlVariablesSet::Add(TControlVariable* variable) {
    if (variable->VariablesSet && variable->VariablesSet != this)
        variable->VariablesSet->variables_.Remove(variable);
    variable->VariablesSet = this;
    if (!variables_.Contains(variable))
        variables_.Add(variable);
}

void TControlVariablesSet::Clear() {
    while (!variables_.Empty())
        delete variables_.Last();
}

int TControlVariablesSet::ValueCount() const {
    int count = 0;
    for (const TControlVariable* variable : variables_)
        count += variable->ValueCount();
    return count;
}

void FreeControlVariablesReferencing(TNetScenario& scenario, const TNet* item) {
    for (TControlVariablesSet* set : scenario.ControlVariablesSets())
        for (int index = set->Count() - 1; index >= 0; --index)
            if (set->GetItem(index)->Reference == item)
                delete set->GetItem(index);
}

} // namespace model
