#include "model/calculation.h"

#include "model/morvaneScenario.h"
#include "model/rulesSet.h"

namespace model {

TCalculation::TCalculation(TMorvaneScenario& scenario)
    : TNet(scenario, kCalculationsSequence), scenario_(scenario) {
    scenario.Calculations().Add(this);
}

TCalculation::~TCalculation() {
    if (scenario_.LastCalculation == this)
        scenario_.LastCalculation = nullptr;
    // No rules set may keep pointing at a freed run.
    for (TRulesSet* set : scenario_.RulesSets())
        if (set->Simulation == this)
            set->Simulation = nullptr;
    scenario_.Calculations().Remove(this);
}

} // namespace model
