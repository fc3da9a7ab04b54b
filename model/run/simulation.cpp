#include "model/run/simulation.h"

#include "model/lp/solverDriver.h"
#include "model/network/messageDialog.h"
#include "model/network/modelUtils.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/rules/rulesSet.h"
#include "model/rules/simRules.h"
#include "model/run/runResults.h"
#include "model/run/runScenario.h"
#include "model/run/runStatistics.h"
#include "model/run/simulationStep.h"
#include "model/run/windowPorts.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"

#include <algorithm>

namespace model {

namespace {

// Failure-probability criteria count once: only the worst of them joins the objective.
bool isFailureProbability(const TObjFktCriterion& criterion) {
    const auto type = static_cast<TCriterionType>(criterion.Type);
    return type == TCriterionType::AverageAnnualFailureProbability ||
           type == TCriterionType::MaximumAnnualFailureProbability;
}

template <typename Data, typename Item>
void removeDataOf(std::vector<std::unique_ptr<Data>>& data, const Item* item, const Item* Data::*field) {
    std::erase_if(data,
                  [item, field](const std::unique_ptr<Data>& entry) { return (*entry).*field == item; });
}

} // namespace

TSimulation::TSimulation(TRunScenario& scenario) : TCalculation(scenario) {
    NameAfterScenarioAndNow();
    scenario.Simulations().Add(this);
}

TSimulation::TSimulation(TRunScenario& scenario, TRulesSet* rules) : TSimulation(scenario) {
    RulesSet = rules;
}

TSimulation::~TSimulation() {
    auto& scenario = MorvaneScenario();
    for (TRulesSet* set : scenario.RulesSets())
        if (set->Simulation == this)
            set->Simulation = nullptr;
    if (ParentOptimisation)
        ParentOptimisation->ReleaseCandidate(*this);
    scenario.Simulations().Remove(this);
}

void TSimulation::SetABORT(bool value) {
    TCalculation::SetABORT(value);
    if (ParentOptimisation)
        ParentOptimisation->SetABORT(value);
}

bool TSimulation::Execute() {
    return RunThenIdle([this] {
        auto& scenario = MorvaneScenario();
        TMessageDialog messages;
        if (RulesSet)
            ApplyRulesSet(scenario, *RulesSet);
        const bool valid = ValidateScenario(messages);
        if (messages.GetCount() > 0)
            messages.Show();
        if (!valid)
            return false;
        BeginCalculation();
        animationFormPort().BuildNetwork();
        const bool completed = RunAllHydroScenarios();
        FinishCalculation();
        return completed;
    });
}

void TSimulation::BeginCalculation() {
    auto& scenario = MorvaneScenario();
    scenario.SetSystemState(TSystemState::Simulating);
    if (!RulesSet) {
        RulesSet = RulesSetFromScenario(scenario);
        RulesSet->SetNAME(platform::tr("rules from simulation ") + NAME());
    }
    RulesSet->Simulation = this;
    TCalculation::BeginCalculation();
}

void TSimulation::FinishCalculation() {
    TCalculation::FinishCalculation();
    auto& scenario = MorvaneScenario();
    scenario.SetNetworkChangedSinceRun(false);
    scenario.SetOptionsChangedSinceRun(false);
    ReportEnd(platform::formatText(platform::tr("Simulation terminated in %s"),
                                   ElapsedTimeToStr(StartCalculation(), EndCalculation())));
}

bool TSimulation::RunAllHydroScenarios() {
    auto& scenario = MorvaneScenario();
    AllocateRunResults(scenario);
    // Rule types may have changed since the totals were last kept (a rules set, an optimisation).
    scenario.UpdateStorageTotals();
    BuildRuleTables(scenario);
    BuildLpStructure(scenario, scenario.LpFormulation);
    LinkStepComponents(scenario);
    Driver().Initialize();

    bool completed = true;
    for (std::int32_t i = 1; completed && i <= scenario.NrScenarioYears(); ++i) {
        scenario.SetCurrentYear(i);
        completed = RunYear();
    }

    ComputeRunStatistics();
    return completed;
}

void TSimulation::ComputeRunStatistics() {
    // The run's own abort, not that of the scenario's last calculation: a candidate of an aborted
    // optimisation runs to its end, and the best point's final re-evaluation would otherwise lose the
    // turbine figures its objective value is made of.
    ComputeStatistics(MorvaneScenario(), ABORT());
    if (ParentOptimisation)
        ParentOptimisation->RecordCandidate(*this);
}

bool TSimulation::RunYear() {
    auto& scenario = MorvaneScenario();
    BeginYear(scenario);
    bool completed = true;
    const std::int32_t first = scenario.CurrentYear() == 1 ? scenario.StartPeriod : 1;
    for (std::int32_t step = first; completed && step <= scenario.StepsPerYear(); ++step) {
        scenario.SetCurrentStep(step);
        completed = SimulateStep();
    }
    EndYear(scenario);
    return completed;
}

bool TSimulation::SimulateStep() {
    auto& scenario = MorvaneScenario();
    PrepareStep(scenario, Driver());
    Driver().Solve();
    platform::eventPumpPort().processPendingEvents();
    if (ABORT())
        return false;
    Driver().Update();
    StoreStepResults(scenario);
    StoreTargetResults(scenario);
    animationFormPort().ShowStep(scenario.RunStep(), true);
    HoldIfAsked();
    // An abort during the hold is noticed by the next step, after its solve.
    return true;
}

void TSimulation::HoldIfAsked() {
    if (HoldState() == THoldState::SingleStep)
        SetHoldState(THoldState::Hold);
    while (HoldState() == THoldState::Hold && !ABORT())
        platform::eventPumpPort().waitForEvents();
}

void TSimulation::CollectControlVarData(const TControlVariablesSet& variables) {
    controlVarData_.clear();
    for (int index = 0; index < variables.Count(); ++index) {
        const TControlVariable* variable = variables.GetItem(index);
        for (int num = 0; num < variable->ValueCount(); ++num) {
            auto data = std::make_unique<TControlVarData>(variable, num);
            data->ReadValue();
            controlVarData_.push_back(std::move(data));
        }
    }
}

void TSimulation::CollectCriterionData(const TMultiObjectiveFunction& objectives) {
    criterionData_.clear();
    for (int f = 0; f < objectives.Count(); ++f) {
        const TObjectiveFunction& function = *objectives.GetObjectiveFunction(f);
        for (int c = 0; c < function.Count(); ++c) {
            const TObjFktCriterion* criterion = function.GetCriterion(c);
            auto data = std::make_unique<TObjFktCriterionData>(criterion);
            data->DataValue = criterion->CriterionDataValue(MorvaneScenario());
            criterionData_.push_back(std::move(data));
        }
    }
}

void TSimulation::AddControlVarData(std::unique_ptr<TControlVarData> data) {
    controlVarData_.push_back(std::move(data));
}

void TSimulation::AddCriterionData(std::unique_ptr<TObjFktCriterionData> data) {
    criterionData_.push_back(std::move(data));
}

void TSimulation::RemoveControlVarData(const TControlVariable* variable) {
    removeDataOf(controlVarData_, variable, &TControlVarData::Variable);
}

void TSimulation::RemoveCriterionData(const TObjFktCriterion* criterion) {
    removeDataOf(criterionData_, criterion, &TObjFktCriterionData::Criterion);
}

double TSimulation::ObjectiveValue() const {
    double sum = 0;
    double worst = 0;
    for (const auto& data : criterionData_) {
        if (data->Criterion && isFailureProbability(*data->Criterion))
            worst = std::max(worst, data->Value());
        else
            sum += data->Value();
    }
    return sum + worst;
}

} // namespace model
