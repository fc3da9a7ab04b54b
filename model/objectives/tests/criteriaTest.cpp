#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/run/simulation.h"
#include "model/testing/simulationFixture.h"
#include "platform/exception.h"
#include "tests/support/messageOf.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace model;
using model_testing::HandNetwork;
using model_testing::SimulationTest;
using testing_support::MessageOf;
using T = TCriterionType;

std::uint8_t code(T type) {
    return static_cast<std::uint8_t>(type);
}

class CriteriaTest : public SimulationTest {
protected:
    TMultiObjectiveFunction* objectives = new TMultiObjectiveFunction(*scenario);
    TObjectiveFunction& first = *objectives->GetObjectiveFunction(0);
};

TEST_F(CriteriaTest, TheHandNetworksCriteriaComeFromItsStatistics) {
    const HandNetwork net(*scenario);
    auto* run = new TSimulation(*scenario);
    ASSERT_TRUE(run->Execute());
    struct Case {
        T type;
        TNet* reference;
        double value;
    };
    // Benefits negated; failure probabilities in per cent above 1.1 %: 100 x (0.5 - 0.011).
    const std::vector<Case> cases{
        {T::TotalTransportationCost, nullptr, 0},
        {T::TotalPumpingCost, nullptr, 0},
        {T::TotalPowerGenerationBenefit, nullptr, 0},
        {T::TotalEnergyConsumption, nullptr, 0},
        {T::TotalFirmPowerGeneration, nullptr, 0},
        {T::TotalWaterLosses, nullptr, 0},
        {T::AnnualWithdrawal, net.RN2, -141.912},
        {T::AverageAnnualFailureProbability, net.Supply, 48.9},
        {T::MaximumAnnualFailureProbability, net.Supply, 48.9},
        {T::AverageAnnualDeficit, net.Supply, 15.768},
        {T::MaximumAnnualDeficit, net.Supply, 15.768},
    };
    for (const Case& c : cases)
        first.AddCriterion(code(c.type), c.reference, 1);

    run->CollectCriterionData(*objectives);

    ASSERT_EQ(run->CriterionData().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TObjFktCriterionData& data = *run->CriterionData()[i];
        EXPECT_NEAR(data.DataValue, cases[i].value, 1e-6) << data.Crit_Type();
        EXPECT_EQ(data.Crit_Type(), CriterionTypeName(code(cases[i].type)));
        EXPECT_EQ(data.Reference(), NameOf(cases[i].reference));
    }
    // Every figure counts once but the two failure probabilities, of which only the larger counts:
    // -141.912 + 15.768 + 15.768 + 48.9.
    EXPECT_NEAR(run->ObjectiveValue(), -141.912 + 2 * 15.768 + 48.9, 1e-6);
}

TEST_F(CriteriaTest, RawValuesScaleAndNegateTheFigures) {
    auto* target = new TTarget(*scenario);
    scenario->TotalEnergyConsumption = 2500000;
    scenario->TotalFirmPowerGeneration = 3000000;
    scenario->TotalPowerGenerationBenefit = 7;
    struct Case {
        const char* name;
        T type;
        double probability;
        double value;
    };
    for (const Case& c : {Case{"energy in millions", T::TotalEnergyConsumption, 0, 2.5},
                          Case{"firm power, a benefit", T::TotalFirmPowerGeneration, 0, -3},
                          Case{"power benefit", T::TotalPowerGenerationBenefit, 0, -7},
                          Case{"5 % failures", T::AverageAnnualFailureProbability, 0.05, 3.9},
                          Case{"1.1 % failures are tolerated", T::MaximumAnnualFailureProbability, 0.011, 0},
                          Case{"fewer still", T::AverageAnnualFailureProbability, 0.001, 0}}) {
        target->Statistics.AverageAnnualFailureProbability = c.probability;
        target->Statistics.MaxAnnualFailureProbability = c.probability;
        const TObjFktCriterion criterion(code(c.type), 1, target);
        EXPECT_NEAR(criterion.CriterionDataValue(*scenario), c.value, 1e-12) << c.name;
    }
    const TObjFktCriterion unknown(12, 1, nullptr);
    EXPECT_EQ(MessageOf([&] { unknown.CriterionDataValue(*scenario); }), "Unknown Criterion Type");
    EXPECT_EQ(CriterionTypeName(12), "Unknown criterion");
}

TEST_F(CriteriaTest, TheObjectiveCountsTheWorstFailureProbabilityOnce) {
    auto* a = new TTarget(*scenario);
    auto* b = new TTarget(*scenario);
    a->Statistics.MaxAnnualFailureProbability = 0.041; // 3 per cent above the tolerance
    b->Statistics.MaxAnnualFailureProbability = 0.061; // 5
    scenario->TotalTransportationCost = 10;
    TObjectiveFunction& second = *objectives->AddObjectiveFunction();
    first.AddCriterion(code(T::MaximumAnnualFailureProbability), a, 1);
    first.AddCriterion(code(T::TotalTransportationCost), nullptr, 1);
    second.AddCriterion(code(T::MaximumAnnualFailureProbability), b, 1);
    auto* run = new TSimulation(*scenario);

    run->CollectCriterionData(*objectives);
    EXPECT_NEAR(run->ObjectiveValue(), 10 + 5, 1e-9);

    // Negative weights make every failure figure negative: they add nothing.
    first.GetCriterion(0)->Weight = -1;
    second.GetCriterion(0)->Weight = -2;
    run->CollectCriterionData(*objectives);
    EXPECT_NEAR(run->ObjectiveValue(), 10, 1e-9);
    EXPECT_NEAR(run->CriterionData()[2]->Value(), -10, 1e-9);
}

TEST_F(CriteriaTest, RecordsOfAFreedCriterionOrControlVariableGoWithIt) {
    auto* target = new TTarget(*scenario);
    first.AddCriterion(code(T::AverageAnnualDeficit), target, 1);
    first.AddCriterion(code(T::TotalWaterLosses), nullptr, 1);
    auto* variables = new TControlVariablesSet(*scenario);
    auto* threshold = new TControlVariable(variables);
    variables->Add(threshold);
    threshold->Type = 3;
    threshold->Reference = new TBoreholeGroup(*scenario);
    auto* run = new TSimulation(*scenario);
    run->CollectCriterionData(*objectives);
    run->CollectControlVarData(*variables);

    first.DeleteCriterion(0);
    delete threshold;

    ASSERT_EQ(run->CriterionData().size(), 1u);
    EXPECT_EQ(run->CriterionData()[0]->Crit_Type(), "Total water losses");
    EXPECT_TRUE(run->ControlVarData().empty());
}

TEST_F(CriteriaTest, ControlVariableDataHoldTheModelsValues) {
    auto* reservoir = new TReservoir(*scenario);
    reservoir->SeasonParameters = {{{1, 2}, {3, 4}}};
    auto* group = new TBoreholeGroup(*scenario);
    group->THRESHOLD_LO = 0.25;
    auto* target = new TTarget(*scenario);
    for (int k = 0; k < 12; ++k)
        target->StepValues.push_back(10 + k);
    auto* variables = new TControlVariablesSet(*scenario);
    const auto add = [variables](TControlVariableType type, std::uint8_t distribution, TNet* reference) {
        auto* variable = new TControlVariable(variables);
        variables->Add(variable);
        variable->Type = type;
        variable->Distribution = distribution;
        variable->Reference = reference;
        return variable;
    };
    add(2, 2, reservoir); // parameter B of both seasons
    add(3, 1, group);     // the lower threshold
    add(9, 4, target);    // twelve monthly supplies
    auto* run = new TSimulation(*scenario);

    run->CollectControlVarData(*variables);

    std::vector<double> values;
    for (const auto& data : run->ControlVarData())
        values.push_back(data->Value);
    std::vector<double> expected{2, 4, 0.25};
    for (int k = 0; k < 12; ++k)
        expected.push_back(10 + k);
    EXPECT_EQ(values, expected);
    EXPECT_EQ(run->ControlVarData()[1]->Num, 1);
    EXPECT_EQ(run->ControlVarData()[0]->CV_Type(), "Parameter B");
    EXPECT_EQ(run->ControlVarData()[2]->Reference(), group->NAME());

    add(1, 4, reservoir); // a third season of parameter A does not exist
    EXPECT_THROW(run->CollectControlVarData(*variables), platform::ERangeError);
}

} // namespace
