#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/messageDialog.h"
#include "model/network/netScenario.h"
#include "model/network/netSession.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/testing/seriesBuilder.h"
#include "tslib/dates.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace model;
using model_testing::MonthlySeries;

// J --A--> Res --R--> RN, an inflow and a borehole group on J, a water-supply target on J; every
// value a run needs is set, the series cover 2005-01 .. 2014-12 (the default period) by month.
struct Network {
    explicit Network(TNetScenario& s) : scenario(s) {
        junction = named(new TJunction(s), "J");
        reservoir = named(new TReservoir(s), "Res");
        reservoir->reservoir_hsvb = {{100, 110, 120}, {1, 2, 3}, {10, 50, 100}}; // dead 10, capacity 100
        reservoir->SetMAX_LEVEL(120);
        reservoir->SetINIT_LEVEL(115);
        reservoir->SetMIN_LEVEL(100);
        reservoir->SUBCAREA = 12;
        reservoir->SetRunoffTS(MonthlySeries(s, 2005, 1, 120));
        reservoir->SetRainTS(MonthlySeries(s, 2005, 1, 120));
        reservoir->SetEvaporationTS(MonthlySeries(s, 2005, 1, 120));
        riverNode = named(new TRiverNode(s), "RN");
        aqueduct = link(named(new TAqueduct(s), "A"), junction, reservoir);
        aqueduct->discharge_capacity = {{0, {0}, {5}}};
        river = link(named(new TRiver(s), "R"), reservoir, riverNode);
        inflow = named(new TInflow(s), "I");
        inflow->NODE = junction;
        inflow->SetTS(MonthlySeries(s, 2005, 1, 120));
        group = named(new TBoreholeGroup(s), "G");
        group->NODE = junction;
        group->SPEC_ENERGY = 1;
        group->PUMP_CAPACITY = 2;
        supply = target(junction, TTargetCategory::WaterSupply, "Supply");
        supply->PatternValues.assign(12, 3);
    }

    template <typename T> static T* named(T* item, const char* name) {
        item->SetNAME(name);
        return item;
    }
    template <typename T> static T* link(T* conduit, TNode* up, TNode* down) {
        conduit->NODE_UP = up;
        conduit->NODE_DOWN = down;
        return conduit;
    }
    TTarget* target(TGentity* element, TTargetCategory category, const char* name) const {
        auto* item = named(new TTarget(scenario), name);
        item->REF = element;
        item->CATEGORY = category;
        return item;
    }
    TTarget* constantTarget(TGentity* element, TTargetCategory category, const char* name,
                            double value) const {
        auto* item = target(element, category, name);
        item->USE_CONST_VAL = true;
        item->CONST_DATA_VAL = value;
        return item;
    }

    TNetScenario& scenario;
    TJunction* junction;
    TReservoir* reservoir;
    TRiverNode* riverNode;
    TAqueduct* aqueduct;
    TRiver* river;
    TInflow* inflow;
    TBoreholeGroup* group;
    TTarget* supply;
};

// The collected messages as "E text" or "W text".
std::vector<std::string> validate(TNetScenario& scenario, bool& result) {
    TMessageDialog messages;
    messages.Add("left from before", TMessageKind::Error);
    result = scenario.Validate(messages);
    std::vector<std::string> lines;
    for (int i = 0; i < messages.GetCount(); ++i) {
        const TMsg& message = messages.GetMessage(i);
        const char* kind = message.Kind == TMessageKind::Error     ? "E "
                           : message.Kind == TMessageKind::Warning ? "W "
                                                                   : "I ";
        lines.push_back(kind + message.Text);
    }
    return lines;
}

constexpr double M = kMissingValue;

struct Case {
    const char* name;
    std::function<void(Network&)> change;
    std::vector<std::string> messages;
};

TEST(ScenarioValidation, EachBrokenScenarioGetsItsMessagesInOrder) {
    const Case cases[] = {
        {"the whole network is valid", [](Network&) {}, {}},
        {"a period without length, and everything else is still checked",
         [](Network& n) {
             n.scenario.SetStartDate(tslib::EncodeDate(2014, 12, 31));
             delete n.inflow->TS();
         },
         {"E Scenario: The starting date of the simulation should be earlier than the ending date. Check "
          "scenario "
          "options.",
          "W Inflow 'I': Time series data are missing"}},
        {"reservoir values; the rules wait for them",
         [](Network& n) {
             n.reservoir->SetMAX_LEVEL(M);
             n.reservoir->SUBCAREA = -1;
             n.reservoir->reservoir_hsvb = {{100, 120}, {1, 3}, {10, 100}};
             n.reservoir->reservoir_leakage[4].d = M;
             n.reservoir->SeasonParameters[0].B = -1;
         },
         {"E Reservoir 'Res': The spill level should have a real value",
          "E Reservoir 'Res': The catchment area should have a positive real value",
          "E Reservoir 'Res': The L-V-S-curves should be defined by at least three records",
          "E Reservoir 'Res': The leakage coefficients should have a real value"}},
        {"reservoir rules of two seasons with A in use",
         [](Network& n) {
             n.scenario.seasons = 2;
             n.scenario.calc_a_and_b_coeff = true;
             n.reservoir->SeasonParameters = {{{0.5, 1}, {M, -1}}};
         },
         {"E Reservoir 'Res': The parameter A should have a positive real value"}},
        {"borehole group",
         [](Network& n) {
             n.group->SPEC_ENERGY = -1;
             n.group->THRESHOLD_UP = 0.5;
             n.group->THRESHOLD_LO = 0.5;
             n.group->PUMP_CAPACITY = M;
             n.group->ACTIVATION_COST = M;
         },
         {"E BHGroup 'G': The specific energy should have a positive real value",
          "E BHGroup 'G': The value of the upper threshold should be greater than the value of the lower "
          "threshold",
          "E BHGroup 'G': The maximum discharge should have a positive real value",
          "E BHGroup 'G': The activation cost should have a positive real value"}},
        {"aqueduct values and targets",
         [](Network& n) {
             n.aqueduct->INLETLEVEL = M;
             n.aqueduct->DECREASE_COEFF = 1.5;
             n.aqueduct->discharge_capacity.clear();
             n.aqueduct->UNIT_WATER_COST = M;
             n.aqueduct->leakage_conduit = {{tslib::EncodeDate(2005, 1, 1), 0.2},
                                            {tslib::EncodeDate(2008, 1, 1), 1}};
             n.constantTarget(n.aqueduct, TTargetCategory::MinFlow, "Least", 1);
             n.constantTarget(n.aqueduct, TTargetCategory::ConstFlow, "Steady", 1);
         },
         {"E Conduit 'A': Inlet level should have a real value",
          "E Aqueduct 'A': Discharge capacity reduction coefficient should have a real value between 0..1",
          "E Aqueduct 'A': Discharge capacity should have a positive real value",
          "E Aqueduct 'A': The water transportation cost should have a real value",
          "E Aqueduct 'A': The leakage coefficients should be smaller than 1",
          "E Aqueduct 'A': Multiple flow targets of the same category not allowed"}},
        // Curves without a point give no capacity at any head: no data, as an empty table.
        {"aqueduct capacity curves without points",
         [](Network& n) {
             n.aqueduct->discharge_capacity = {{0, {}, {}}, {tslib::EncodeDate(2008, 1, 1), {}, {}}};
         },
         {"E Aqueduct 'A': Discharge capacity should have a positive real value"}},
        {"aqueduct capacity curve of heads without values",
         [](Network& n) {
             n.aqueduct->discharge_capacity = {{0, {0, 10}, {}}};
         },
         {"E Aqueduct 'A': Discharge capacity should have a positive real value"}},
        {"target values",
         [](Network& n) {
             n.supply->RETURN_NODE = n.junction;
             n.supply->RETURN_RATIO = M;
             auto* irrigation = n.target(n.junction, TTargetCategory::Irrigation, "Irrigation");
             irrigation->PatternValues.assign(12, 1);
             irrigation->RETURN_RATIO = 1;
             irrigation->PRIORITY = 9;
             n.constantTarget(n.junction, TTargetCategory::WaterSupply, "Const", M);
             auto* gappy = n.target(n.junction, TTargetCategory::WaterSupply, "Gappy");
             gappy->PatternValues = {1, M, 1};
             gappy->curve_target = {{kMissingInteger, {1, 1}}, {2007, {1, M}}, {2005, {}}};
             auto* late = n.target(n.junction, TTargetCategory::WaterSupply, "Late");
             late->curve_target = {{2006, {2, 2}}};
             auto* plain = n.target(n.junction, TTargetCategory::WaterSupply, "Plain");
             plain->PatternValues = {5};
         },
         {"E Target 'Supply': The return ratio should have a real value between 0..1",
          "E Target 'Irrigation': The return ratio should be smaller than 1",
          "E Target 'Irrigation': Invalid target priority [1..8]",
          "E Target 'Const': The target should have a real value",
          "E Target 'Const': There are no valid target values at simulation start (2005)",
          "W Target 'Gappy': Initial target values are missing. Initial target values are disregarded.",
          "W Target 'Gappy': Year of target values is missing. Target values are disregarded.",
          "W Target 'Gappy': Target values for year 2007 are missing. Target values for this year are "
          "disregarded.",
          "E Target 'Gappy': There are no valid target values at simulation start (2005)",
          "E Target 'Late': There are no valid target values at simulation start (2005)"}},
        {"volume and spill targets of a reservoir",
         [](Network& n) {
             n.constantTarget(n.reservoir, TTargetCategory::MinVolume, "Low", 5);
             auto* high = n.target(n.reservoir, TTargetCategory::MaxVolume, "High");
             high->PatternValues = {50, 200, 5};
             high->curve_target = {{2006, {50, 3, 500}}, {2007, {20}}};
             n.constantTarget(n.reservoir, TTargetCategory::NoSpill, "Spill 1", 0);
             n.constantTarget(n.reservoir, TTargetCategory::NoSpill, "Spill 2", 0);
         },
         {"E Reservoir 'Res': Multiple spill targets not allowed",
          "E Reservoir 'Res': The minimum volume target lies below the dead volume",
          "E Reservoir 'Res': The maximum volume target lies above the storage capacity",
          "E Reservoir 'Res': The maximum volume target lies below the dead volume"}},
        {"input series",
         [](Network& n) {
             auto& s = n.scenario;
             delete n.reservoir->runoff();
             delete n.reservoir->rain();
             n.reservoir->SetRainTS(MonthlySeries(s, 2005, 2, 118));
             n.reservoir->evaporation()->Records(1, 7).SetNull();
             delete n.inflow->TS();
             auto* annual = MonthlySeries(s, 2005, 1, 0);
             annual->SetTimeStep(tslib::TTimeStep::Annual);
             for (int year = 2005; year <= 2015; ++year)
                 annual->AddToSection(1, {.Date = tslib::EncodeDate(year, 1, 1), .Value = 1});
             n.inflow->SetTS(annual);
         },
         {"W Reservoir 'Res': The time series for runoff is missing",
          "E Reservoir 'Res': The simulation period starts before the start date of the rainfall time series",
          "E Reservoir 'Res': The simulation period ends after the end date of the rainfall time series",
          "E Reservoir 'Res' evaporation: Section 1 contains null values.",
          "E Inflow 'I': The time series should have a monthly time step"}},
        {"an assigned series without records",
         [](Network& n) {
             delete n.inflow->TS();
             n.inflow->SetTS(MonthlySeries(n.scenario, 2005, 1, 0));
         },
         {"E Inflow 'I': The simulation period starts before the start date of the inflow time series",
          "E Inflow 'I': The simulation period ends after the end date of the inflow time series"}},
        {"fewer sections than hydrologic scenarios",
         [](Network& n) {
             n.scenario.SetHydroScenarioCount(3);
             delete n.reservoir->rain();
             n.reservoir->SetRainTS(MonthlySeries(n.scenario, 2005, 1, 120, 3));
         },
         {"E Reservoir 'Res': The number of loaded hydrologic scenarios for runoff is smaller than expected",
          "E Reservoir 'Res': The number of loaded hydrologic scenarios for evaporation is smaller than "
          "expected",
          "E Inflow 'I': The number of loaded hydrologic scenarios is smaller than expected"}},
        {"more hydrologic scenarios than the leakage noise holds",
         [](Network& n) {
             n.scenario.SetHydroScenarioCount(10001);
             n.reservoir->reservoir_leakage[3].sigma = 0.5;
         },
         {"E Scenario: A network with reservoir leakage can be simulated for at most 10000 hydrologic "
          "scenarios. Check scenario options.",
          "E Reservoir 'Res': The number of loaded hydrologic scenarios for runoff is smaller than expected",
          "E Reservoir 'Res': The number of loaded hydrologic scenarios for rainfall is smaller than "
          "expected",
          "E Reservoir 'Res': The number of loaded hydrologic scenarios for evaporation is smaller than "
          "expected",
          "E Inflow 'I': The number of loaded hydrologic scenarios is smaller than expected"}},
        {"more hydrologic scenarios than the leakage noise holds, without leakage",
         [](Network& n) {
             n.scenario.SetHydroScenarioCount(10001);
             delete n.reservoir;
         },
         {"E Inflow 'I': The number of loaded hydrologic scenarios is smaller than expected"}},
        {"a yearly time step",
         [](Network& n) { n.scenario.SetTimeStep(TScenarioTimeStep::Year); },
         {"E Scenario: The simulation time step should be Month. Check scenario options.",
          "E Reservoir 'Res': The leakage coefficients should have a real value"}},
        {"a full river leakage and a power target without energy coefficients",
         [](Network& n) {
             n.river->LeakageCoefficient = 1;
             auto* turbine =
                 Network::link(Network::named(new TTurbine(n.scenario), "Tu"), n.reservoir, n.riverNode);
             turbine->discharge_capacity = {{0, {0}, {5}}};
             n.constantTarget(turbine, TTargetCategory::PowerGeneration, "Power", 10);
         },
         {"E River 'R': The leakage coefficient should be smaller than 1",
          "W Energy Trans. 'Tu': The energy coefficient Psi is missing",
          "E Turbine 'Tu': The power generation target needs positive values of the energy coefficient Psi"}},
        {"an empty initial energy curve beside a dated one",
         [](Network& n) {
             auto* turbine =
                 Network::link(Network::named(new TTurbine(n.scenario), "Tu"), n.reservoir, n.riverNode);
             turbine->discharge_capacity = {{0, {0}, {5}}};
             turbine->psi_curve = {{0, {}, {}}, {tslib::EncodeDate(2008, 1, 1), {0}, {0.8}}};
         },
         {"E Energy Trans. 'Tu': The initial energy curve should have at least one value"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TNetSession session;
        TNetScenario scenario(session);
        Network network(scenario);
        c.change(network);
        bool result = false;
        const auto messages = validate(scenario, result);
        EXPECT_EQ(messages, c.messages);
        const bool hasError = std::any_of(c.messages.begin(), c.messages.end(),
                                          [](const std::string& line) { return line.starts_with("E "); });
        EXPECT_EQ(result, !hasError);
    }
}

TEST(ScenarioValidation, WarningsNeverBlockARun) {
    TNetSession session;
    TNetScenario scenario(session);
    Network n(scenario);
    auto* pump = Network::link(Network::named(new TPump(scenario), "P"), n.riverNode, n.junction);
    pump->discharge_capacity = {{0, {0}, {5}}};
    delete n.reservoir->rain();

    bool result = false;
    EXPECT_EQ(validate(scenario, result),
              (std::vector<std::string>{
                  "W River node 'RN': There is no downstream river segment. Downstream conduits "
                  "must have enough discharge capacity",
                  "W Energy Trans. 'P': The energy coefficient Psi is missing",
                  "W Reservoir 'Res': The time series for rainfall is missing"}));
    EXPECT_TRUE(result);

    scenario.actual_discharge_capacity = false; // unlimited conduits need no downstream river
    EXPECT_EQ(validate(scenario, result).size(), 2u);
}

} // namespace
