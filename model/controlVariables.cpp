#include "model/controlVariables.h"

#include "model/netScenario.h"
#include "model/pointComponents.h"
#include "model/reservoir.h"
#include "model/simulation.h"
#include "model/target.h"
#include "platform/catalogue.h"
#include "platform/exception.h"

#include <array>

namespace model {

namespace {

// The types of control variables by the value they stand for; 5..12 are the step values of targets.
constexpr std::uint8_t kParameterA = 1;
constexpr std::uint8_t kParameterB = 2;
constexpr std::uint8_t kLowerThreshold = 3;
constexpr std::uint8_t kUpperThreshold = 4;
constexpr std::uint8_t kLastTargetValue = 12;

const TRuleParameters& seasonParameters(const TReservoir& reservoir, std::int32_t season) {
    if (season < 0 || static_cast<std::size_t>(season) >= reservoir.SeasonParameters.size())
        throw platform::ERangeError();
    return reservoir.SeasonParameters[static_cast<std::size_t>(season)];
}

} // namespace

std::string ControlVariableTypeName(std::uint8_t type) {
    static constexpr std::array<const char*, 12> names{
        "Parameter A", "Parameter B",           "Lower threshold",   "Upper threshold", "Min. volume",
        "Max. volume", "Firm power generation", "Annual irrigation", "Annual supply",   "Min. flow",
        "Max. flow",   "Constant flow"};
    if (type < 1 || type > names.size())
        return {};
    return platform::tr(names[type - 1u]);
}

TControlVariable::TControlVariable(TControlVariablesSet* set) : VariablesSet(set) {}

TControlVariable::~TControlVariable() {
    if (!VariablesSet)
        return;
    VariablesSet->variables_.Remove(this);
    for (TSimulation* simulation : VariablesSet->Scenario().Simulations())
        simulation->RemoveControlVarData(this);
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

std::string TControlVarData::CV_Type() const {
    return Variable ? ControlVariableTypeName(Variable->Type) : std::string();
}

std::string TControlVarData::Reference() const {
    return Variable ? NameOf(Variable->Reference) : std::string();
}

void TControlVarData::ReadValue() {
    if (!Variable)
        return;
    const std::uint8_t type = Variable->Type;
    const TNet* element = Variable->Reference;
    if (type == kParameterA || type == kParameterB) {
        if (const auto* reservoir = dynamic_cast<const TReservoir*>(element)) {
            const TRuleParameters& parameters = seasonParameters(*reservoir, Num);
            Value = type == kParameterA ? parameters.A : parameters.B;
        }
    } else if (type == kLowerThreshold || type == kUpperThreshold) {
        if (const auto* group = dynamic_cast<const TBoreholeGroup*>(element))
            Value = type == kLowerThreshold ? group->THRESHOLD_LO : group->THRESHOLD_UP;
    } else if (type > kUpperThreshold && type <= kLastTargetValue) {
        if (const auto* target = dynamic_cast<const TTarget*>(element)) {
            if (Num < 0 || static_cast<std::size_t>(Num) >= target->StepValues.size())
                throw platform::ERangeError();
            Value = target->StepValues[static_cast<std::size_t>(Num)];
        }
    }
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

void FreeControlVariablesReferencing(TNetScenario& scenario, const TNet* item) {
    for (TControlVariablesSet* set : scenario.ControlVariablesSets())
        for (int index = set->Count() - 1; index >= 0; --index)
            if (set->GetItem(index)->Reference == item)
                delete set->GetItem(index);
}

} // namespace model
