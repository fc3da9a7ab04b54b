#include "model/run/optimisation.h"

#include "model/network/messageDialog.h"
#include "model/network/reservoir.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/run/runScenario.h"
#include "model/run/simulation.h"
#include "model/run/windowPorts.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "tslib/dates.h"
#include "tslib/errors.h"
#include "tslib/minimiser.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace model {

namespace {

// A rule parameter holds one value per season.
constexpr int kSeasonValues = static_cast<int>(std::tuple_size_v<TSeasonRuleParameters>);

bool hasCriteria(const TMultiObjectiveFunction& objectives) {
    return objectives.Count() > 0 && objectives.GetObjectiveFunction(0)->Count() > 0;
}

// A rule parameter with more values than seasons would fail at the first candidate.
bool validateRuleParameterCounts(const TControlVariablesSet& variables, TMessageDialog& messages) {
    bool ok = true;
    for (int index = 0; index < variables.Count(); ++index) {
        const TControlVariable& variable = *variables.GetItem(index);
        if (!variable.IsRuleParameter() || variable.ValueCount() <= kSeasonValues)
            continue;
        messages.Add(platform::formatText(platform::tr("Control variable %d (%s of '%s'): a rule parameter "
                                                       "holds one value per season, so it can take at "
                                                       "most %d values, not %d."),
                                          index + 1, ControlVariableTypeName(variable.Type),
                                          NameOf(variable.Reference), kSeasonValues, variable.ValueCount()),
                     TMessageKind::Error);
        ok = false;
    }
    return ok;
}

// The minimiser's lower bound of a variable: a negative minimum searches from 0.
double lowerBound(const TControlVariable& variable) {
    return std::max(0.0, variable.Minimum);
}

// Variables read from a file or the database never passed the control-variable form's checks, and a
// box the minimiser cannot draw from would propose impossible candidates: refuse bounds that are no
// numbers and a maximum not above the lower bound the search uses. A negative minimum is not refused,
// since the search starts at 0 anyway.
bool validateBounds(const TControlVariablesSet& variables, TMessageDialog& messages) {
    bool ok = true;
    for (int index = 0; index < variables.Count(); ++index) {
        const TControlVariable& variable = *variables.GetItem(index);
        const auto refuse = [&](const char* text) {
            messages.Add(platform::formatText(platform::tr("Control variable %d (%s of '%s'): %s"), index + 1,
                                              ControlVariableTypeName(variable.Type),
                                              NameOf(variable.Reference), platform::tr(text)),
                         TMessageKind::Error);
            ok = false;
        };
        if (std::isnan(variable.Minimum))
            refuse("The minimum value of the control variable should be a positive real number");
        if (!std::isfinite(variable.Maximum))
            refuse("The maximum value of the control variable should be a positive real number");
        else if (!(lowerBound(variable) < variable.Maximum))
            refuse("The maximum value of the control variable should be greater than the minimum value");
    }
    return ok;
}

} // namespace

TOptimisation::TOptimisation(TRunScenario& scenario, TControlVariablesSet* variables,
                             TMultiObjectiveFunction* objectives)
    : TCalculation(scenario), ControlVariablesSet(variables), MultiObjectiveFunction(objectives) {
    NameAfterScenarioAndNow();
    scenario.Optimisations().Add(this);
}

TOptimisation::~TOptimisation() {
    auto& scenario = MorvaneScenario();
    for (TSimulation* simulation : scenario.Simulations())
        if (simulation->ParentOptimisation == this)
            simulation->ParentOptimisation = nullptr;
    const auto own = simulations_.Snapshot();
    simulations_.Clear();
    for (auto simulation = own.rbegin(); simulation != own.rend(); ++simulation)
        delete *simulation;
    scenario.Optimisations().Remove(this);
}

void TOptimisation::SetABORT(bool value) {
    TCalculation::SetABORT(value);
    MorvaneScenario().Optimiser.Stop = value;
}

bool TOptimisation::Validate(TMessageDialog& messages) const {
    bool ok = ValidateScenario(messages);
    const auto error = [&messages, &ok](const char* text) {
        messages.Add(platform::tr(text), TMessageKind::Error);
        ok = false;
    };
    if (!MultiObjectiveFunction)
        error("No objective function defined.");
    else if (!hasCriteria(*MultiObjectiveFunction))
        error("No objective function criteria defined.");
    if (!ControlVariablesSet || ControlVariablesSet->Count() == 0)
        error("No control variables defined.");
    if (ControlVariablesSet) {
        if (ControlVariablesSet->ValueCount() >= MorvaneScenario().opt_population)
            error("The population size for the optimisation process should be greater than the number of "
                  "control variables");
        ok = validateRuleParameterCounts(*ControlVariablesSet, messages) && ok;
        ok = validateBounds(*ControlVariablesSet, messages) && ok;
    }
    return ok;
}

void TOptimisation::BeginCalculation() {
    MorvaneScenario().SetSystemState(TSystemState::Optimising);
    evaluationCount_ = 0;
    TCalculation::BeginCalculation();
}

void TOptimisation::FinishCalculation() {
    TCalculation::FinishCalculation();
    ReportEnd(platform::formatText(platform::tr("Optimisation terminated on %s"),
                                   tslib::DateTimeToStr(tslib::Now())));
}

bool TOptimisation::Execute() {
    return RunThenIdle([this] {
        TMessageDialog messages;
        const bool ok = Validate(messages);
        if (messages.GetCount() > 0)
            messages.Show();
        if (!ok)
            return false;
        BeginCalculation();
        PrepareOptimiser();
        auto& scenario = MorvaneScenario();
        TOptimiserState& optimiser = scenario.Optimiser;
        tslib::AnnealingSimplexOptions options;
        options.populationSize = scenario.opt_population;
        options.maxEvaluations = scenario.opt_maxn;
        options.tolerance = scenario.opt_convergence;
        const tslib::MinimiserResult result = tslib::MinimiseAnnealingSimplex(
            optimiser.Lower, optimiser.Upper,
            [this](std::span<const double> x) { return EvaluateCandidate(x); }, options, optimiser.Stop);
        optimiser.X = result.x;
        optimiser.BestValue = result.bestValue;
        FinishCalculation();
        return true;
    });
}

void TOptimisation::PrepareOptimiser() const {
    TOptimiserState& optimiser = MorvaneScenario().Optimiser;
    optimiser.Lower.clear();
    optimiser.Upper.clear();
    for (int index = 0; index < ControlVariablesSet->Count(); ++index) {
        const TControlVariable& variable = *ControlVariablesSet->GetItem(index);
        for (int num = 0; num < variable.ValueCount(); ++num) {
            optimiser.Lower.push_back(lowerBound(variable));
            optimiser.Upper.push_back(variable.Maximum);
        }
    }
    optimiser.X.assign(optimiser.Lower.size(), 0.0);
    optimiser.Stop = false;
    optimiser.Evaluations = 0;
}

TSimulation* TOptimisation::LastSimulation() const {
    return simulations_.Empty() ? nullptr : simulations_.Last();
}

TSimulation* TOptimisation::FirstSimulation() const {
    return simulations_.Empty() ? nullptr : simulations_.First();
}

void TOptimisation::RecordCandidate(TSimulation& candidate) const {
    if (ControlVariablesSet)
        candidate.CollectControlVarData(*ControlVariablesSet);
    if (MultiObjectiveFunction)
        candidate.CollectCriterionData(*MultiObjectiveFunction);
}

void TOptimisation::AdoptCandidate(TSimulation& candidate) {
    candidate.ParentOptimisation = this;
    simulations_.Add(&candidate);
}

void TOptimisation::ReleaseCandidate(TSimulation& candidate) {
    simulations_.Remove(&candidate);
}

double TOptimisation::EvaluateCandidate(std::span<const double> x) {
    auto& scenario = MorvaneScenario();
    // Candidates never begin a calculation of their own, so nothing else may have begun meanwhile.
    tslib::Assert(scenario.LastCalculation == this);
    WriteCandidate(x);

    auto* candidate = new TSimulation(scenario);
    candidate->ParentOptimisation = this;
    simulations_.Add(candidate);
    try {
        candidate->RunAllHydroScenarios();
    } catch (...) {
        delete candidate;
        throw;
    }
    ++evaluationCount_;
    optStateWindowPort().ShowEvaluation(*this);

    const double value = candidate->ObjectiveValue();
    TOptimiserState& optimiser = scenario.Optimiser;
    ++optimiser.Evaluations;
    if (optimiser.Evaluations == 1 || value < optimiser.BestValue)
        optimiser.BestValue = value;
    if (simulations_.Count() > 1)
        delete simulations_.First();
    return value;
}

void TOptimisation::WriteCandidate(std::span<const double> x) const {
    // The sets cannot be edited while the optimisation runs.
    tslib::Assert(ControlVariablesSet &&
                  static_cast<std::size_t>(ControlVariablesSet->ValueCount()) == x.size());
    std::size_t k = 0;
    for (int index = 0; index < ControlVariablesSet->Count(); ++index) {
        const TControlVariable& variable = *ControlVariablesSet->GetItem(index);
        for (int num = 0; num < variable.ValueCount(); ++num, ++k)
            if (double* field = variable.ModelValue(num))
                *field = x[k];
    }
}

} // namespace model
