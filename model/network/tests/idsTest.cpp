#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/rules/rulesSet.h"
#include "model/testing/modelFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace model;
using model_testing::FakeDatabase;
using model_testing::ScenarioTest;

// A scenario item of a class without a sequence; no list holds it.
class TPlainItem : public TNet {
public:
    explicit TPlainItem(TNetScenario& scenario) : TNet(scenario, {}) {}
};

using IdsTest = ScenarioTest;

TEST_F(IdsTest, OfflineIdsCountOnFromTheHighestLoadedId) {
    TNetScenario loaded(session);
    EXPECT_EQ((new TJunction(loaded))->ID(), 1);
    EXPECT_EQ((new TTarget(loaded))->ID(), 2);

    // A loader builds each item and then gives it its stored id.
    (new TJunction(*scenario))->SetID(7);
    (new TJunction(*scenario))->SetID(12);
    auto* next = new TReservoir(*scenario);
    EXPECT_EQ(next->ID(), 13);
    EXPECT_EQ(next->NAME(), "Res13");
    EXPECT_EQ(scenario->HighestID(), 13);
}

TEST_F(IdsTest, EachScenarioCountsItsOwnIds) {
    TNetScenario other(session);
    (new TJunction(*scenario))->SetID(40);
    auto* inOther = new TJunction(other);
    EXPECT_EQ(inOther->ID(), 1);
    EXPECT_EQ((new TJunction(*scenario))->ID(), 41);
    EXPECT_EQ(other.HighestID(), 1);
}

TEST_F(IdsTest, ConnectedItemsDrawFromTheSequenceOfTheirClass) {
    FakeDatabase database;
    ScopedModelPorts ports(nullptr, &database, &database);
    struct Case {
        std::function<TNet*()> create;
        std::string sequence;
    };
    const std::vector<Case> cases{
        {[&] { return new TReservoir(*scenario); }, "gentities_id"},
        {[&] { return new TTarget(*scenario); }, "gentities_id"},
        {[&] { return new TRulesSet(*scenario); }, "wrm_rule_sets_id"},
        {[&] { return new TMultiObjectiveFunction(*scenario); }, "wrm_mobj_functions_id"},
        {[&] { return new TControlVariablesSet(*scenario); }, "wrm_ctrl_var_sets_id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        database.asked.clear();
        const std::int32_t expected = database.nextValue;
        const TNet* item = c.create();
        EXPECT_EQ(item->ID(), expected);
        EXPECT_EQ(database.asked, std::vector<std::string>{c.sequence});
    }
    database.asked.clear();
    EXPECT_EQ(TPlainItem(*scenario).ID(), -1);
    EXPECT_TRUE(database.asked.empty());
    EXPECT_EQ(scenario->HighestID(), 504);

    EXPECT_EQ(LastUsedID(*scenario, "gentities_id"), 504);
    database.connected = false;
    (new TJunction(*scenario))->SetID(600);
    EXPECT_EQ(LastUsedID(*scenario, "gentities_id"), 600);
}

TEST_F(IdsTest, AFailingSequenceQueryCreatesNothing) {
    FakeDatabase database;
    database.failing = true;
    ScopedModelPorts ports(nullptr, &database, &database);
    scenario->SetModified(false);
    EXPECT_THROW(new TJunction(*scenario), platform::Exception);
    EXPECT_EQ(scenario->Entities().Count(), 0);
    EXPECT_EQ(scenario->Nodes().Count(), 0);
    EXPECT_FALSE(scenario->Modified());
}

TEST_F(IdsTest, FindByIdReturnsTheFirstHolder) {
    auto* a = new TJunction(*scenario);
    auto* b = new TJunction(*scenario);
    b->SetID(a->ID());
    TJunction* found = nullptr;
    ASSERT_TRUE(scenario->Junctions().FindByID(a->ID(), found));
    EXPECT_EQ(found, a);
    EXPECT_FALSE(scenario->Junctions().FindByID(99, found));
    EXPECT_EQ(found, nullptr);
}

} // namespace
