#include "model/run/runScenario.h"

#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/rules/rulesSet.h"
#include "model/run/optimisation.h"
#include "model/run/simulation.h"
#include "platform/exception.h"

namespace model {

namespace {

// The runs forget the sets, criteria and control variables that go away.
void addRunCleanups(TNetScenario& scenario) {
    auto& cleanups = scenario.Cleanups();
    cleanups.Add<TNet>([&scenario](const TNet& item) {
        if (dynamic_cast<const TRulesSet*>(&item)) {
            for (TSimulation* simulation : scenario.Simulations())
                if (simulation->RulesSet == &item)
                    simulation->RulesSet = nullptr;
        } else if (dynamic_cast<const TMultiObjectiveFunction*>(&item)) {
            for (TOptimisation* optimisation : scenario.Optimisations())
                if (optimisation->MultiObjectiveFunction == &item)
                    optimisation->MultiObjectiveFunction = nullptr;
        } else if (dynamic_cast<const TControlVariablesSet*>(&item)) {
            for (TOptimisation* optimisation : scenario.Optimisations())
                if (optimisation->ControlVariablesSet == &item)
                    optimisation->ControlVariablesSet = nullptr;
        }
    });
    cleanups.Add<TObjFktCriterion>([&scenario](const TObjFktCriterion& criterion) {
        for (TSimulation* simulation : scenario.Simulations())
            simulation->RemoveCriterionData(&criterion);
    });
    cleanups.Add<TControlVariable>([&scenario](const TControlVariable& variable) {
        for (TSimulation* simulation : scenario.Simulations())
            simulation->RemoveControlVarData(&variable);
    });
}

} // namespace

TRunScenario::TRunScenario(TNetSession& session) : TNetScenario(session) {
    AddRulesCleanups(*this);
    AddObjectivesCleanups(*this);
    addRunCleanups(*this);
}

TRunScenario::~TRunScenario() {
    FreeItemsAndLeaveSession();
}

void TRunScenario::SetSystemState(TSystemState state) {
    if (state > TSystemState::Animating)
        throw platform::ERangeError();
    systemState_ = state;
}

} // namespace model
