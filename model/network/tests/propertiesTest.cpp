#include "model/network/aqueductStructures.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/testing/modelFixture.h"
#include "platform/exception.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace model;

// Names in order, a trailing '*' marking the properties that can be written.
template <typename T> std::string layout(const TPropertyTable<T>& table) {
    std::string text;
    for (const auto& property : table)
        text += std::string(text.empty() ? "" : " ") + std::string(property.Name) +
                (property.Writable() ? "*" : "");
    return text;
}

TEST(PropertiesTest, EveryClassPublishesItsAncestorsFirst) {
    const std::string net = "ID NAME*";
    const std::string conduit = net + " Node_up_name Node_down_name INLETLEVEL* OUTLETLEVEL*";
    const std::string structure = conduit + " DECREASE_COEFF*";
    struct Case {
        std::string name;
        std::string actual;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"junction", layout(TJunction::Properties()), net},
        {"water-treatment plant", layout(TWaterTreatmentPlant::Properties()), net},
        {"river node", layout(TRiverNode::Properties()), net},
        {"reservoir", layout(TReservoir::Properties()),
         net + " SUBCAREA* MIN_LEVEL* MAX_LEVEL* INIT_LEVEL* hasLeakage SpillNode hasRunoffTS hasRainTS "
               "hasEvaporationTS"},
        {"inflow", layout(TInflow::Properties()), net + " TS* NodeName hasTS"},
        {"borehole group", layout(TBoreholeGroup::Properties()),
         net + " NodeName SPEC_ENERGY* THRESHOLD_UP* THRESHOLD_LO* PUMP_CAPACITY* ACTIVATION_COST* "
               "UNIT_PUMP_COST*"},
        {"river", layout(TRiver::Properties()), conduit},
        {"aqueduct", layout(TAqueduct::Properties()), structure + " hasLeakage"},
        {"pump", layout(TPump::Properties()), structure + " BOOSTER* UNIT_PUMP_COST*"},
        {"turbine", layout(TTurbine::Properties()), structure + " INST_CAPACITY* UNITS*"},
        {"target", layout(TTarget::Properties()),
         net + " Reference CategoryName PRIORITY* ReturnNode RETURN_RATIO*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

class PropertyValuesTest : public model_testing::ScenarioTest {};

TEST_F(PropertyValuesTest, ValuesAreReadAndWrittenThroughTheModel) {
    auto* reservoir = new TReservoir(*scenario);
    reservoir->reservoir_hsvb = {{100, 110, 120, 130}, {0, 2, 4, 6}, {0, 10, 40, 90}};
    const auto& table = TReservoir::Properties();
    FindProperty(table, "MAX_LEVEL")->Set(*reservoir, 115.0);
    EXPECT_NEAR(reservoir->Capacity(), 22.5, 1e-12); // through the level setter
    FindProperty(table, "NAME")->Set(*reservoir, std::string("Evinos"));
    FindProperty(table, "SUBCAREA")->Set(*reservoir, std::string("352.5"));
    EXPECT_EQ(reservoir->SUBCAREA, 352.5);
    EXPECT_EQ(std::get<std::int64_t>(FindProperty(table, "ID")->Get(*reservoir)), reservoir->ID());
    EXPECT_EQ(std::get<std::string>(FindProperty(table, "NAME")->Get(*reservoir)), "Evinos");
    EXPECT_EQ(std::get<double>(FindProperty(table, "MIN_LEVEL")->Get(*reservoir)), kMissingValue);
    EXPECT_EQ(std::get<std::string>(FindProperty(table, "SpillNode")->Get(*reservoir)), "none");
    EXPECT_EQ(std::get<std::int64_t>(FindProperty(table, "hasRainTS")->Get(*reservoir)), 0);
    EXPECT_EQ(FindProperty(table, "NoSuchProperty"), nullptr);
    EXPECT_THROW(FindProperty(table, "SUBCAREA")->Set(*reservoir, std::string("12,5")),
                 platform::EConvertError);
    EXPECT_EQ(reservoir->SUBCAREA, 352.5);

    auto* turbine = new TTurbine(*scenario);
    const auto* units = FindProperty(TTurbine::Properties(), "UNITS");
    units->Set(*turbine, std::int64_t{kMissingInteger});
    EXPECT_EQ(turbine->UNITS, kMissingInteger);
    EXPECT_THROW(units->Set(*turbine, std::int64_t{1} << 40), platform::ERangeError);
    FindProperty(TTurbine::Properties(), "NAME")->Set(*turbine, std::string("Kremasta"));
    EXPECT_EQ(turbine->NAME(), "Kremasta");

    auto* pump = new TPump(*scenario);
    FindProperty(TPump::Properties(), "BOOSTER")->Set(*pump, std::int64_t{1});
    EXPECT_TRUE(pump->BOOSTER);
    pump->NODE_UP = new TJunction(*scenario);
    EXPECT_EQ(std::get<std::string>(FindProperty(TPump::Properties(), "Node_up_name")->Get(*pump)),
              pump->NODE_UP->NAME());
    EXPECT_EQ(std::get<std::string>(FindProperty(TPump::Properties(), "Node_down_name")->Get(*pump)), "");

    auto* inflow = new TInflow(*scenario);
    EXPECT_EQ(std::get<TMvTSeries*>(FindProperty(TInflow::Properties(), "TS")->Get(*inflow)), nullptr);
    EXPECT_THROW(FindProperty(TInflow::Properties(), "TS")->Set(*inflow, 1.0), platform::EConvertError);
}

} // namespace
