#include "model/run/optimisation.h"

#include "model/lp/lpStepBounds.h"
#include "model/network/aqueductStructures.h"
#include "model/network/messageDialog.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/run/simulation.h"
#include "model/testing/simulationFixture.h"
#include "tests/support/messageOf.h"
#include "tslib/dates.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace model;
using model_testing::SimulationTest;
using testing_support::MessageOf;
using Calls = std::vector<std::string>;

constexpr int kStepsPerCandidate = 12;

// What the optimisation-state window sees at each evaluation.
struct Evaluation {
    std::int32_t count;
    int simulationsHeld;
    std::vector<double> point; // the control-variable values the kept simulation recorded
    double value;
};

// Logs its calls into the shared call log and keeps what each evaluation showed.
class RecordingOptStateWindow : public OptStateWindowPort {
public:
    explicit RecordingOptStateWindow(Calls& log) : log_(log) {}

    void ShowEvaluation(const TOptimisation& optimisation) override {
        log_.push_back("ShowEvaluation(" + std::to_string(optimisation.EvaluationCount()) + ")");
        Evaluation evaluation{optimisation.EvaluationCount(), optimisation.SimulationCount(), {}, 0};
        if (const TSimulation* last = optimisation.LastSimulation()) {
            for (const auto& data : last->ControlVarData())
                evaluation.point.push_back(data->Value);
            evaluation.value = last->ObjectiveValue();
        }
        evaluations.push_back(evaluation);
    }

    std::vector<Evaluation> evaluations;

private:
    Calls& log_;
};

TReservoir* newReservoir(TMorvaneScenario& scenario, const char* name) {
    auto* reservoir = new TReservoir(scenario);
    reservoir->SetNAME(name);
    reservoir->reservoir_hsvb = {{100, 110, 120}, {0, 2, 4}, {0, 10, 110}};
    reservoir->SUBCAREA = 0;
    reservoir->SetMIN_LEVEL(110);
    reservoir->SetMAX_LEVEL(120);
    reservoir->SetINIT_LEVEL(120);
    return reservoir;
}

TAqueduct* newAqueduct(TMorvaneScenario& scenario, TNode* from, TNode* to, double unitCost) {
    auto* aqueduct = new TAqueduct(scenario);
    aqueduct->NODE_UP = from;
    aqueduct->NODE_DOWN = to;
    aqueduct->discharge_capacity = {{0, {0}, {100}}};
    aqueduct->UNIT_WATER_COST = unitCost;
    return aqueduct;
}

TControlVariable* addVariable(TControlVariablesSet& set, TControlVariableType type, std::uint8_t distribution,
                              TNet* reference, double minimum, double maximum) {
    auto* variable = new TControlVariable(&set);
    set.Add(variable);
    variable->Type = type;
    variable->Distribution = distribution;
    variable->Reference = reference;
    variable->Minimum = minimum;
    variable->Maximum = maximum;
    return variable;
}

// Two full reservoirs of 100 hm3 useful storage serve 2 m3/s at a junction through one year without
// inflow: R1 through an aqueduct that costs 1 per m3/s, R2 through a free one. Each step the
// reservoirs release first the water above their rule storages, which together make up the demand,
// so the transportation cost is R1's share of the releases. R2's rule is fixed (A = B = 0.5), R1's
// has B = 0, so R1's first share of the storage is 100 - 200 A, where the allotment's correction
// leaves it alone at its ends: at A = 0 R1 keeps its capacity and R2 serves those months, from
// A = 0.5 R1 keeps nothing and serves them all. Wet season October to March, dry April to September:
// each season costs 0 to 2 x 6 months = 12, and the optimum is A = 0 in both, the lower bound.
struct TwoReservoirs {
    explicit TwoReservoirs(TMorvaneScenario& scenario) {
        scenario.SetStartDate(tslib::EncodeDate(2005, 1, 1));
        scenario.SetEndDate(tslib::EncodeDate(2005, 12, 31));
        scenario.calc_a_and_b_coeff = true;
        scenario.seasons = 2;
        scenario.wet_season_start_date = tslib::EncodeDate(2000, 10, 1);
        scenario.dry_season_start_date = tslib::EncodeDate(2000, 4, 1);
        R1 = newReservoir(scenario, "R1");
        R2 = newReservoir(scenario, "R2");
        Junction = new TJunction(scenario);
        Junction->SetNAME("J");
        newAqueduct(scenario, R1, Junction, 1);
        newAqueduct(scenario, R2, Junction, 0);
        Supply = new TTarget(scenario);
        Supply->SetNAME("Supply");
        Supply->CATEGORY = TTargetCategory::WaterSupply;
        Supply->REF = Junction;
        Supply->PRIORITY = 1;
        for (int month = 1; month <= 12; ++month)
            Supply->PatternValues.push_back(2 * MonthFactor(month));
        R1->SeasonParameters = {{{0.3, 0}, {0.3, 0}}};
        R2->SeasonParameters = {{{0.5, 0.5}, {0.5, 0.5}}};

        Objectives = new TMultiObjectiveFunction(scenario);
        Objectives->GetObjectiveFunction(0)->AddCriterion(
            static_cast<std::uint8_t>(TCriterionType::TotalTransportationCost), nullptr, 1);
        Variables = new TControlVariablesSet(scenario);
        // A of both seasons.
        ParameterA = addVariable(*Variables, 1, 2, R1, 0, 1);
        scenario.opt_population = 5;
        scenario.opt_maxn = 60;
    }

    TReservoir* R1;
    TReservoir* R2;
    TJunction* Junction;
    TTarget* Supply;
    TMultiObjectiveFunction* Objectives;
    TControlVariablesSet* Variables;
    TControlVariable* ParameterA;
};

class OptimisationTest : public SimulationTest {
protected:
    OptimisationTest() : net(*scenario) {}

    TOptimisation* newOptimisation() { return new TOptimisation(*scenario, net.Variables, net.Objectives); }

    // The animation's steps and the evaluations, in the order the run showed them.
    Calls stepsAndEvaluations() const {
        Calls kept;
        for (const std::string& call : windows.calls)
            if (call.starts_with("ShowStep") || call.starts_with("ShowEvaluation"))
                kept.push_back(call);
        return kept;
    }

    // Every candidate ran all its steps before its evaluation was shown.
    static Calls completedCandidates(int count) {
        Calls calls;
        for (int candidate = 1; candidate <= count; ++candidate) {
            for (int step = 1; step <= kStepsPerCandidate; ++step)
                calls.push_back("ShowStep(" + std::to_string(step) + ", live)");
            calls.push_back("ShowEvaluation(" + std::to_string(candidate) + ")");
        }
        return calls;
    }

    std::vector<std::string> endMessages() const {
        std::vector<std::string> texts;
        for (const std::string& text : shownMessages())
            if (text.starts_with("Information: Optimisation terminated on "))
                texts.push_back(text);
        return texts;
    }

    RecordingOptStateWindow optState{windows.calls};
    TwoReservoirs net;

private:
    ScopedWindowPorts optStateScope_{nullptr, nullptr, nullptr, &optState};
};

TEST_F(OptimisationTest, FindsTheRuleParametersAtTheirBoundAndLeavesThemInTheModel) {
    // The search draws its points from the generator after both reservoirs drew their leakage noise;
    // from those points it reaches the bound within 80 simulations.
    scenario->opt_maxn = 80;
    auto* optimisation = newOptimisation();

    ASSERT_TRUE(optimisation->Execute()) << testing::PrintToString(collector.shown);

    const TOptimiserState& optimiser = scenario->Optimiser;
    EXPECT_EQ(optimiser.Lower, (std::vector<double>{0, 0}));
    EXPECT_EQ(optimiser.Upper, (std::vector<double>{1, 1}));
    EXPECT_EQ(optimiser.X, (std::vector<double>{0, 0}));
    EXPECT_EQ(optimiser.BestValue, 0);
    EXPECT_EQ(net.R1->SeasonParameters[0].A, 0);
    EXPECT_EQ(net.R1->SeasonParameters[1].A, 0);
    EXPECT_EQ(net.R1->SeasonParameters[0].B, 0); // only A was varied
    EXPECT_EQ(scenario->TotalTransportationCost, 0);

    // One simulation is kept, that of the returned point, which was evaluated last.
    ASSERT_EQ(optimisation->SimulationCount(), 1);
    ASSERT_EQ(scenario->Simulations().Count(), 1);
    const TSimulation* kept = optimisation->LastSimulation();
    EXPECT_EQ(kept, scenario->Simulations()[0]);
    EXPECT_EQ(kept->ParentOptimisation, optimisation);
    ASSERT_EQ(kept->ControlVarData().size(), 2u);
    EXPECT_EQ(kept->ControlVarData()[1]->Num, 1);
    EXPECT_EQ(kept->ControlVarData()[1]->CV_Type(), "Parameter A");
    EXPECT_EQ(kept->ControlVarData()[1]->Reference(), "R1");

    // The window saw every candidate, each after its whole run; the first alone, later ones next to
    // the one they replace. The budget is checked only at the end of a generation, plus the last one.
    const auto& shown = optState.evaluations;
    ASSERT_GT(shown.size(), 80u);
    EXPECT_EQ(optimisation->EvaluationCount(), static_cast<std::int32_t>(shown.size()));
    EXPECT_EQ(optimiser.Evaluations, optimisation->EvaluationCount());
    EXPECT_EQ(stepsAndEvaluations(), completedCandidates(optimisation->EvaluationCount()));
    EXPECT_EQ(shown.front().simulationsHeld, 1);
    EXPECT_TRUE(std::all_of(shown.begin() + 1, shown.end(),
                            [](const Evaluation& e) { return e.simulationsHeld == 2; }));
    EXPECT_EQ(shown.back().point, optimiser.X);
    // The costs of the points the reasoning prices: a season costs 0 at A = 0 and 12 from A = 0.5.
    const auto priced = [](double a) { return a == 0 || a >= 0.5; };
    const auto seasonCost = [](double a) { return a == 0 ? 0.0 : 12.0; };
    for (const Evaluation& e : shown) {
        if (priced(e.point[0]) && priced(e.point[1])) {
            EXPECT_NEAR(e.value, seasonCost(e.point[0]) + seasonCost(e.point[1]), 1e-9)
                << testing::PrintToString(e.point);
        }
    }

    EXPECT_EQ(endMessages().size(), 1u);
    EXPECT_EQ(scenario->SystemState(), TSystemState::Idle);
    EXPECT_FALSE(optimisation->ABORT());
    std::string reason;
    EXPECT_FALSE(scenario->CheckReady(reason));
    EXPECT_EQ(reason, "A simulation has to be executed first");
}

// The user's maximum ends the run within one generation's fixed steps (here at most 6 candidates past it:
// a line search and a mutation); one more simulation is the returned point's. The end message is the
// usual one, a single line.
TEST_F(OptimisationTest, TheMaximumNumberOfSimulationsEndsTheRunWithTheUsualEndMessage) {
    for (const int maximum : {13, 27, 60}) {
        SCOPED_TRACE(maximum);
        scenario->opt_maxn = maximum;
        auto* optimisation = newOptimisation();
        optState.evaluations.clear();
        const std::size_t endsBefore = endMessages().size();
        ASSERT_TRUE(optimisation->Execute()) << testing::PrintToString(collector.shown);
        EXPECT_GE(optimisation->EvaluationCount(), maximum + 1);
        EXPECT_LE(optimisation->EvaluationCount(), maximum + 1 + 6);
        ASSERT_EQ(endMessages().size(), endsBefore + 1);
        EXPECT_EQ(endMessages().back().find('\n'), std::string::npos) << endMessages().back();
        delete optimisation;
    }
}

// A stored variable with a negative minimum runs: the search starts at 0.
TEST_F(OptimisationTest, ANegativeMinimumSearchesFromZero) {
    net.ParameterA->Minimum = -5;
    auto* optimisation = newOptimisation();

    ASSERT_TRUE(optimisation->Execute()) << testing::PrintToString(collector.shown);

    EXPECT_EQ(scenario->Optimiser.Lower, (std::vector<double>{0, 0}));
    EXPECT_EQ(scenario->Optimiser.Upper, (std::vector<double>{1, 1}));
    for (const Evaluation& e : optState.evaluations)
        for (const double a : e.point)
            EXPECT_GE(a, 0) << testing::PrintToString(e.point);
    EXPECT_EQ(endMessages().size(), 1u);
}

TEST_F(OptimisationTest, TwoRunsOfTheSameScenarioEvaluateTheSamePoints) {
    std::vector<std::vector<Evaluation>> traces;
    for (int run = 0; run < 2; ++run) {
        optState.evaluations.clear();
        ASSERT_TRUE(newOptimisation()->Execute());
        traces.push_back(optState.evaluations);
    }

    ASSERT_EQ(traces[0].size(), traces[1].size());
    for (std::size_t k = 0; k < traces[0].size(); ++k) {
        EXPECT_EQ(traces[0][k].point, traces[1][k].point) << k;
        EXPECT_EQ(traces[0][k].value, traces[1][k].value) << k;
    }
    // Each optimisation keeps its own simulation.
    EXPECT_EQ(scenario->Simulations().Count(), 2);
}

struct AbortCase {
    const char* name;
    int candidate;   // the candidate during whose run the user aborts
    int evaluations; // all candidates, the final one of the returned point included
    bool startPopulation;
};

class AbortedOptimisation : public OptimisationTest, public ::testing::WithParamInterface<AbortCase> {};

// The user answers Yes to "Abort the optimisation?" in the middle of a candidate's run.
TEST_P(AbortedOptimisation, LetsTheRunningCandidateFinishAndEvaluatesTheBestPointOnceMore) {
    const AbortCase& c = GetParam();
    TMorvaneScenario& s = *scenario;
    pump.script.resize(static_cast<std::size_t>(kStepsPerCandidate * (c.candidate - 1) + 5));
    pump.script.push_back([&s] {
        s.SetSystemState(TSystemState::Aborting);
        s.LastCalculation->SetABORT(true);
    });
    auto* optimisation = newOptimisation();

    EXPECT_TRUE(optimisation->Execute());

    EXPECT_EQ(optimisation->EvaluationCount(), c.evaluations);
    EXPECT_EQ(stepsAndEvaluations(), completedCandidates(c.evaluations));
    const auto& shown = optState.evaluations;
    const std::vector<double>& returned = shown.back().point;
    EXPECT_EQ(scenario->Optimiser.X, returned);
    EXPECT_EQ(scenario->Optimiser.BestValue, shown.back().value);
    EXPECT_EQ(net.R1->SeasonParameters[0].A, returned[0]);
    EXPECT_EQ(net.R1->SeasonParameters[1].A, returned[1]);
    if (c.startPopulation) {
        // No generation ended: the first member is returned.
        EXPECT_EQ(returned, shown.front().point);
    } else {
        // A member of the population, evaluated before.
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end() - 1,
                                [&returned](const Evaluation& e) { return e.point == returned; }));
    }
    EXPECT_EQ(optimisation->SimulationCount(), 1);
    EXPECT_EQ(endMessages().size(), 1u);
    EXPECT_TRUE(optimisation->ABORT());
    EXPECT_EQ(scenario->SystemState(), TSystemState::Idle);
    std::string reason;
    EXPECT_FALSE(scenario->CheckReady(reason));
    EXPECT_EQ(reason, "The last calculation is uncompleted");
}

INSTANTIATE_TEST_SUITE_P(Moments, AbortedOptimisation,
                         ::testing::Values(AbortCase{"InTheStartPopulation", 2, 5 + 1, true},
                                           AbortCase{"InAGeneration", 9, 9 + 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptimisationTest, ACandidateThatRaisesEndsTheRunWithoutTheEndMessage) {
    net.Objectives->GetObjectiveFunction(0)->AddCriterion(99, nullptr, 1);
    auto* optimisation = newOptimisation();

    EXPECT_EQ(MessageOf([optimisation] { optimisation->Execute(); }), "Unknown Criterion Type");

    EXPECT_EQ(scenario->SystemState(), TSystemState::Idle);
    EXPECT_EQ(optimisation->SimulationCount(), 0);
    EXPECT_EQ(scenario->Simulations().Count(), 0);
    EXPECT_TRUE(optState.evaluations.empty());
    EXPECT_TRUE(endMessages().empty());
}

struct ValidationCase {
    const char* name;
    std::function<void(TwoReservoirs&, TMorvaneScenario&, TOptimisation&)> change;
    std::vector<std::string> errors;
};

TEST_F(OptimisationTest, ValidationRefusesWhatCannotRunAndRunsNothing) {
    const std::string noCriteria = "No objective function criteria defined.";
    const std::string noVariables = "No control variables defined.";
    const std::string population =
        "The population size for the optimisation process should be greater than the number of control "
        "variables";
    const std::string positiveMinimum =
        "The minimum value of the control variable should be a positive real number";
    const std::string positiveMaximum =
        "The maximum value of the control variable should be a positive real number";
    const std::string greater =
        "The maximum value of the control variable should be greater than the minimum value";
    const std::vector<ValidationCase> cases{
        {"valid", [](TwoReservoirs&, TMorvaneScenario&, TOptimisation&) {}, {}},
        {"nothing to search",
         [](TwoReservoirs&, TMorvaneScenario&, TOptimisation& o) {
             o.MultiObjectiveFunction = nullptr;
             o.ControlVariablesSet = nullptr;
         },
         {"No objective function defined.", noVariables}},
        {"criteria only in a later objective function",
         [](TwoReservoirs& net, TMorvaneScenario&, TOptimisation&) {
             net.Objectives->AddObjectiveFunction()->AddCriterion(1, nullptr, 1);
             net.Objectives->GetObjectiveFunction(0)->DeleteCriterion(0);
         },
         {noCriteria}},
        {"no objective function at all",
         [](TwoReservoirs& net, TMorvaneScenario&, TOptimisation&) { net.Objectives->Clear(); },
         {noCriteria}},
        {"an empty set",
         [](TwoReservoirs& net, TMorvaneScenario&, TOptimisation&) { net.Variables->Clear(); },
         {noVariables}},
        {"twelve values for a population of 10",
         [](TwoReservoirs& net, TMorvaneScenario& s, TOptimisation&) {
             s.opt_population = 10;
             net.ParameterA->Type = 9;
             net.ParameterA->Reference = net.Supply;
             net.ParameterA->Distribution = 4;
         },
         {population}},
        {"as many values as the population",
         [](TwoReservoirs&, TMorvaneScenario& s, TOptimisation&) { s.opt_population = 2; },
         {population}},
        {"rule parameters of twelve values",
         [](TwoReservoirs& net, TMorvaneScenario& s, TOptimisation&) {
             s.opt_population = 30;
             net.ParameterA->Distribution = 4;
             addVariable(*net.Variables, 2, 4, net.R2, 0, 1);
             addVariable(*net.Variables, 2, 3, net.R2, 0, 1);
         },
         {"Control variable 1 (Parameter A of 'R1'): a rule parameter holds one value per season, so it "
          "can take at most 2 values, not 12.",
          "Control variable 2 (Parameter B of 'R2'): a rule parameter holds one value per season, so it "
          "can take at most 2 values, not 12."}},
        // Bounds read from a file or the database never passed the control-variable form.
        {"inverted bounds",
         [](TwoReservoirs& net, TMorvaneScenario&, TOptimisation&) {
             net.ParameterA->Minimum = 10;
             net.ParameterA->Maximum = 5;
         },
         {"Control variable 1 (Parameter A of 'R1'): " + greater}},
        {"equal bounds",
         [](TwoReservoirs& net, TMorvaneScenario&, TOptimisation&) { net.ParameterA->Maximum = 0; },
         {"Control variable 1 (Parameter A of 'R1'): " + greater}},
        // The search starts at 0: a maximum below it leaves nothing to search.
        {"negative bounds",
         [](TwoReservoirs& net, TMorvaneScenario&, TOptimisation&) {
             net.ParameterA->Minimum = -5;
             net.ParameterA->Maximum = -1;
         },
         {"Control variable 1 (Parameter A of 'R1'): " + greater}},
        {"a negative minimum",
         [](TwoReservoirs& net, TMorvaneScenario&, TOptimisation&) { net.ParameterA->Minimum = -5; },
         {}},
        {"a minimum within the form's rounding of 0",
         [](TwoReservoirs& net, TMorvaneScenario&, TOptimisation&) { net.ParameterA->Minimum = -0.0000005; },
         {}},
        {"bounds that are not numbers",
         [](TwoReservoirs& net, TMorvaneScenario&, TOptimisation&) {
             net.ParameterA->Minimum = std::numeric_limits<double>::quiet_NaN();
             net.ParameterA->Maximum = std::numeric_limits<double>::infinity();
         },
         {"Control variable 1 (Parameter A of 'R1'): " + positiveMinimum,
          "Control variable 1 (Parameter A of 'R1'): " + positiveMaximum}},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        TwoReservoirs fresh(*scenario);
        auto* optimisation = new TOptimisation(*scenario, fresh.Variables, fresh.Objectives);
        c.change(fresh, *scenario, *optimisation);
        TMessageDialog messages;

        EXPECT_EQ(optimisation->Validate(messages), c.errors.empty());

        std::vector<std::string> errors;
        for (int i = 0; i < messages.GetCount(); ++i)
            if (messages.GetMessage(i).Kind == TMessageKind::Error)
                errors.push_back(messages.GetMessage(i).Text);
        EXPECT_EQ(errors, c.errors);
        if (!c.errors.empty()) {
            collector.shown.clear();
            windows.take();
            EXPECT_FALSE(optimisation->Execute());
            EXPECT_EQ(collector.shown.size(), 1u);
            EXPECT_EQ(scenario->SystemState(), TSystemState::Idle);
            EXPECT_EQ(scenario->LastCalculation, nullptr);
            EXPECT_EQ(scenario->Simulations().Count(), 0);
            EXPECT_TRUE(optState.evaluations.empty());
            EXPECT_TRUE(endMessages().empty());
        }
        delete optimisation;
    }
}

// A borehole group at the junction gives the thresholds something to hold.
struct WrittenValueCase {
    std::uint8_t type;
    std::uint8_t distribution;
    std::function<std::vector<double>(const TwoReservoirs&, const TBoreholeGroup&)> modelValues;
};

TEST_F(OptimisationTest, TheModelKeepsTheReturnedValueOfEveryKindOfVariable) {
    auto* group = new TBoreholeGroup(*scenario);
    group->NODE = net.Junction;
    group->PUMP_CAPACITY = 1.5;
    group->SPEC_ENERGY = 0.1;
    const std::vector<WrittenValueCase> cases{
        {2, 2,
         [](const TwoReservoirs& n, const TBoreholeGroup&) {
             return std::vector<double>{n.R1->SeasonParameters[0].B, n.R1->SeasonParameters[1].B};
         }},
        {3, 1,
         [](const TwoReservoirs&, const TBoreholeGroup& g) { return std::vector<double>{g.THRESHOLD_LO}; }},
        {4, 1,
         [](const TwoReservoirs&, const TBoreholeGroup& g) { return std::vector<double>{g.THRESHOLD_UP}; }},
        // Only the first step values change; March keeps its demand.
        {9, 2,
         [](const TwoReservoirs& n, const TBoreholeGroup&) {
             return std::vector<double>{n.Supply->StepValues[0], n.Supply->StepValues[1],
                                        n.Supply->StepValues[2] - 2 * MonthFactor(3)};
         }},
    };
    scenario->opt_maxn = 8;
    for (const WrittenValueCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The values of the last case stay in the model; thresholds the wrong way round are refused.
        group->THRESHOLD_LO = 0;
        group->THRESHOLD_UP = 1;
        net.ParameterA->Type = c.type;
        net.ParameterA->Distribution = c.distribution;
        net.ParameterA->Reference = c.type <= 2   ? static_cast<TNet*>(net.R1)
                                    : c.type <= 4 ? static_cast<TNet*>(group)
                                                  : net.Supply;
        net.ParameterA->Minimum = 0.25;
        net.ParameterA->Maximum = 0.75;

        auto* optimisation = newOptimisation();
        ASSERT_TRUE(optimisation->Execute()) << testing::PrintToString(collector.shown);

        std::vector<double> expected = scenario->Optimiser.X;
        if (c.type == 9)
            expected.push_back(0);
        EXPECT_EQ(c.modelValues(net, *group), expected);
        for (double value : scenario->Optimiser.X) {
            EXPECT_GE(value, 0.25);
            EXPECT_LE(value, 0.75);
        }
        delete optimisation;
    }
}

TEST_F(OptimisationTest, FreeingAnOptimisationOrItsSetsLeavesNothingDangling) {
    auto* optimisation = newOptimisation();
    scenario->opt_maxn = 1;
    ASSERT_TRUE(optimisation->Execute());
    ASSERT_EQ(optimisation->SimulationCount(), 1);
    // A simulation that names the optimisation without being one of its own.
    auto* stray = new TSimulation(*scenario);
    stray->ParentOptimisation = optimisation;

    delete net.Objectives;
    delete net.Variables;
    EXPECT_EQ(optimisation->MultiObjectiveFunction, nullptr);
    EXPECT_EQ(optimisation->ControlVariablesSet, nullptr);
    delete optimisation;

    EXPECT_EQ(scenario->Optimisations().Count(), 0);
    EXPECT_EQ(scenario->LastCalculation, nullptr);
    ASSERT_EQ(scenario->Simulations().Count(), 1);
    EXPECT_EQ(scenario->Simulations()[0], stray);
    EXPECT_EQ(stray->ParentOptimisation, nullptr);
}

TEST_F(OptimisationTest, AKeptSimulationFreedByTheUserLeavesTheOptimisation) {
    auto* optimisation = newOptimisation();
    scenario->opt_maxn = 1;
    ASSERT_TRUE(optimisation->Execute());

    delete optimisation->LastSimulation();

    EXPECT_EQ(optimisation->SimulationCount(), 0);
    EXPECT_EQ(optimisation->LastSimulation(), nullptr);
}

} // namespace
