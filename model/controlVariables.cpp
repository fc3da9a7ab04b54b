#include "model/controlVariables.h"

#include "model/netScenario.h"

namespace model {

TControlVariable::TControlVariable(TControlVariablesSet* set) : VariablesSet(set) {}

TControlVariable::~TControlVariable() {
    if (VariablesSet)
        VariablesSet->variables_.Remove(this);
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
