#include "model/network/aqueductStructures.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/rules/rulesSet.h"
#include "model/testing/modelFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace model;

// J --A--> Res --Riv--> RN --P--> J, with an inflow and a borehole group on J, an inflow on Res, a
// target on most elements, a rules set, a multi-objective function and a control-variable set that
// refer to some of them.
class CascadeTest : public model_testing::ScenarioTest {
protected:
    void SetUp() override {
        auto& s = *scenario;
        junction = named(new TJunction(s), "J");
        reservoir = named(new TReservoir(s), "Res");
        riverNode = named(new TRiverNode(s), "RN");
        aqueduct = link(named(new TAqueduct(s), "A"), junction, reservoir);
        river = link(named(new TRiver(s), "Riv"), reservoir, riverNode);
        pump = link(named(new TPump(s), "P"), riverNode, junction);
        auto* inflow = named(new TInflow(s), "IJ");
        inflow->NODE = junction;
        auto* reservoirInflow = named(new TInflow(s), "IRes");
        reservoirInflow->NODE = reservoir;
        group = named(new TBoreholeGroup(s), "G");
        group->NODE = junction;

        target(junction, TTargetCategory::WaterSupply, "TJ");
        target(aqueduct, TTargetCategory::MinFlow, "TA");
        volumeTarget = target(reservoir, TTargetCategory::MinVolume, "TRes");
        target(group, TTargetCategory::Irrigation, "TG");
        target(pump, TTargetCategory::MaxFlow, "TP");
        target(river, TTargetCategory::MinFlow, "TRiv");

        auto* rules = new TRulesSet(s);
        TReservoirRule reservoirRule;
        reservoirRule.Reservoir = reservoir;
        rules->ReservoirRules.push_back({reservoirRule, reservoirRule});
        TBHGroupRule groupRule;
        groupRule.BoreholeGroup = group;
        rules->BHGroupRules.push_back(groupRule);

        auto* objectives = new TMultiObjectiveFunction(s);
        auto* function = objectives->GetObjectiveFunction(0);
        function->AddCriterion(1, nullptr, 1);
        function->AddCriterion(7, junction, 1);
        function->AddCriterion(8, volumeTarget, 1);
        objectives->AddObjectiveFunction()->AddCriterion(7, reservoir, 2);

        auto* variables = new TControlVariablesSet(s);
        for (TNet* element : std::vector<TNet*>{reservoir, group, volumeTarget, nullptr}) {
            auto* variable = new TControlVariable(variables);
            variable->Reference = element;
            variables->Add(variable);
        }
    }

    template <typename T> T* named(T* item, const std::string& name) {
        item->SetNAME(name);
        return item;
    }
    template <typename T> T* link(T* conduit, TNode* up, TNode* down) {
        conduit->NODE_UP = up;
        conduit->NODE_DOWN = down;
        return conduit;
    }
    TTarget* target(TGentity* element, TTargetCategory category, const std::string& name) {
        auto* created = named(new TTarget(*scenario), name);
        created->REF = element;
        created->CATEGORY = category;
        return created;
    }

    // What is left, as names: the network, the targets and what the sets still refer to.
    std::map<std::string, std::string> survivors() const {
        const auto& s = *scenario;
        std::map<std::string, std::string> left;
        const auto names = [](const auto& list) {
            std::string text;
            for (const auto* item : list)
                text += (text.empty() ? "" : " ") + item->NAME();
            return text;
        };
        left["entities"] = names(s.Entities());
        left["nodes"] = names(s.Nodes());
        left["conduits"] = names(s.Conduits());
        left["targets"] = names(s.Targets());
        std::string rules;
        for (const auto& pair : s.RulesSets().First()->ReservoirRules)
            rules += pair[0].Reservoir->NAME() + " ";
        for (const auto& rule : s.RulesSets().First()->BHGroupRules)
            rules += rule.BoreholeGroup->NAME() + " ";
        left["rules"] = rules;
        std::string criteria;
        const auto* objectives = s.MultiObjectiveFunctions().First();
        for (int f = 0; f < objectives->Count(); ++f)
            for (int c = 0; c < objectives->GetObjectiveFunction(f)->Count(); ++c) {
                const auto* criterion = objectives->GetObjectiveFunction(f)->GetCriterion(c);
                criteria += (criterion->Reference ? criterion->Reference->NAME() : "-") + " ";
            }
        left["criteria"] = criteria;
        std::string variables;
        const auto* set = s.ControlVariablesSets().First();
        for (int v = 0; v < set->Count(); ++v)
            variables += (set->GetItem(v)->Reference ? set->GetItem(v)->Reference->NAME() : "-") + " ";
        left["variables"] = variables;
        return left;
    }

    TJunction* junction = nullptr;
    TReservoir* reservoir = nullptr;
    TRiverNode* riverNode = nullptr;
    TAqueduct* aqueduct = nullptr;
    TRiver* river = nullptr;
    TPump* pump = nullptr;
    TBoreholeGroup* group = nullptr;
    TTarget* volumeTarget = nullptr;
};

TEST_F(CascadeTest, FreeingAnItemFreesWhatHangsOnIt) {
    const std::map<std::string, std::string> before = survivors();
    ASSERT_EQ(before.at("entities"), "J Res RN A Riv P IJ IRes G");
    ASSERT_EQ(before.at("targets"), "TJ TA TRes TG TP TRiv");
    ASSERT_EQ(before.at("criteria"), "- J TRes Res ");

    struct Case {
        std::string freed;
        std::map<std::string, std::string> left; // only what changes
    };
    const std::vector<Case> cases{
        {"J",
         {{"entities", "Res RN Riv IRes"},
          {"nodes", "Res RN"},
          {"conduits", "Riv"},
          {"targets", "TRes TRiv"},
          {"rules", "Res "},
          {"criteria", "- TRes Res "},
          {"variables", "Res TRes - "}}},
        {"Res",
         {{"entities", "J RN P IJ G"},
          {"nodes", "J RN"},
          {"conduits", "P"},
          {"targets", "TJ TG TP"},
          {"rules", "G "},
          {"criteria", "- J "},
          {"variables", "G - "}}},
        {"A",
         {{"entities", "J Res RN Riv P IJ IRes G"},
          {"conduits", "Riv P"},
          {"targets", "TJ TRes TG TP TRiv"}}},
        {"G",
         {{"entities", "J Res RN A Riv P IJ IRes"},
          {"targets", "TJ TA TRes TP TRiv"},
          {"rules", "Res "},
          {"variables", "Res TRes - "}}},
        {"TRes", {{"targets", "TJ TA TG TP TRiv"}, {"criteria", "- J Res "}, {"variables", "Res G - "}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("freeing " + c.freed);
        scenario = std::make_unique<TRunScenario>(session);
        SetUp();
        TNet* item = nullptr;
        for (TNet* candidate : scenario->Entities())
            if (candidate->NAME() == c.freed)
                item = candidate;
        for (TNet* candidate : scenario->Targets())
            if (candidate->NAME() == c.freed)
                item = candidate;
        ASSERT_NE(item, nullptr);
        delete item;
        auto expected = before;
        for (const auto& [key, value] : c.left)
            expected[key] = value;
        EXPECT_EQ(survivors(), expected);
    }
}

TEST_F(CascadeTest, ReferencesToAFreedNodeAreCleared) {
    reservoir->SPILL_NODE = riverNode;
    volumeTarget->RETURN_NODE = riverNode;
    delete riverNode;
    EXPECT_EQ(reservoir->SPILL_NODE, nullptr);
    EXPECT_EQ(reservoir->SpillNode(), "none");
    EXPECT_EQ(volumeTarget->RETURN_NODE, nullptr);
}

TEST_F(CascadeTest, FreeingTheEntitiesEmptiesEveryElementList) {
    scenario->Entities().FreeAll();
    const auto& s = *scenario;
    for (int count : {s.Nodes().Count(), s.Conduits().Count(), s.Junctions().Count(), s.Reservoirs().Count(),
                      s.RiverNodes().Count(), s.Rivers().Count(), s.AqueductStructures().Count(),
                      s.Aqueducts().Count(), s.EnergyTransformers().Count(), s.Pumps().Count(),
                      s.Inflows().Count(), s.BoreholeGroups().Count(), s.Targets().Count()})
        EXPECT_EQ(count, 0);
    EXPECT_EQ(s.ControlVariablesSets().First()->Count(), 1); // the variable without a reference
    EXPECT_EQ(s.TotalCapacity(), 0);
}

TEST_F(CascadeTest, FreeingMarksTheScenarioAndTheNetworkChanged) {
    scenario->SetModified(false);
    scenario->SetNetworkChangedSinceRun(false);
    delete pump;
    EXPECT_TRUE(scenario->Modified());
    EXPECT_TRUE(scenario->NetworkModified());
    EXPECT_TRUE(scenario->NetworkChangedSinceRun());
}

TEST_F(CascadeTest, FreeingAStructureDissolvesItsPair) {
    aqueduct->SetPairedStructure(pump);
    delete aqueduct;
    EXPECT_EQ(pump->PairedStructure(), nullptr);
}

TEST_F(CascadeTest, ClosingTheScenarioFreesEverythingAndLeavesTheSession) {
    session.AddScenario(scenario.get());
    scenario.reset();
    EXPECT_EQ(session.Count(), 0);
}

} // namespace
