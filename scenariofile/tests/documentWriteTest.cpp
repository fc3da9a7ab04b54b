#include "archive/tests/archiveTestSupport.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "platform/formatSettings.h"
#include "scenariofile/tests/allElements.h"
#include "scenariofile/tests/scenarioFileFixture.h"
#include "tslib/dates.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace scenariofile_test {
namespace {

using namespace model;

class DocumentWriteTest : public ScenarioFileTest {
protected:
    // The texts of the nodes the XPath query selects, in document order.
    static std::vector<std::string> Texts(const std::string& document, const char* query) {
        pugi::xml_document parsed;
        EXPECT_TRUE(parsed.load_string(document.c_str(), pugi::parse_default & ~pugi::parse_eol));
        std::vector<std::string> texts;
        for (const pugi::xpath_node& node : parsed.select_nodes(query))
            texts.push_back(node.node().child_value());
        return texts;
    }
    static std::string Text(const std::string& document, const char* query) {
        const auto texts = Texts(document, query);
        return texts.empty() ? "<absent>" : texts.front();
    }
};

TEST_F(DocumentWriteTest, NewScenarioWritesItsSettingsAndNoList) {
    TMorvaneScenario& scenario = *open();
    scenario.last_date = tslib::EncodeDateTime(2020, 6, 15, 8, 30, 45);
    scenario.bh_lo_threshold = 0.35;
    platform::FormatSettingsGuard guard;
    guard.setDecimalSeparator(',');
    EXPECT_EQ(Write(scenario), R"(<?xml version="1.0" encoding="UTF-8"?>
<scenario>
  <Decimalseparator>,</Decimalseparator>
  <id>-1</id>
  <short_descr>New scenario 1</short_descr>
  <last_date>2020-06-15 08:30</last_date>
  <sim_start_date>2005-01-01</sim_start_date>
  <sim_end_date>2014-12-31</sim_end_date>
  <nr_hydr_scenarios>1</nr_hydr_scenarios>
  <actual_discharge_capacity>-1</actual_discharge_capacity>
  <common_bh_threshold>0</common_bh_threshold>
  <bh_lo_threshold>0,35</bh_lo_threshold>
  <bh_up_threshold>0</bh_up_threshold>
  <seasons>1</seasons>
  <wet_season_start_date>1899-12-30</wet_season_start_date>
  <dry_season_start_date>1899-12-30</dry_season_start_date>
  <calc_bh_threshold>0</calc_bh_threshold>
  <calc_a_and_b_coeff>0</calc_a_and_b_coeff>
  <opt_maxn>2000</opt_maxn>
  <opt_population>10</opt_population>
  <opt_convergence>1</opt_convergence>
  <anim_discharge_unit>3</anim_discharge_unit>
  <nr_steps_rules>100</nr_steps_rules>
  <lambda>0</lambda>
  <param_p>0</param_p>
  <price_buy_day_energy>0</price_buy_day_energy>
  <price_buy_night_energy>0</price_buy_night_energy>
  <price_sell_day_energy>0</price_sell_day_energy>
  <price_sell_night_energy>0</price_sell_night_energy>
  <price_sell_water>0</price_sell_water>
</scenario>
)");
}

TEST_F(DocumentWriteTest, NodeAndConduitPartsKeepTheirChildOrder) {
    TMorvaneScenario& scenario = *open();
    auto* up = new TJunction(scenario);
    auto* down = new TJunction(scenario);
    auto* river = new TRiver(scenario);
    river->NODE_UP = up;
    river->NODE_DOWN = down;
    river->vis_nodes = {{5, -6}};
    const std::string document = Write(scenario);
    EXPECT_NE(document.find(R"(  <river_segment>
    <conduit>
      <gentity>
        <id>3</id>
        <label_x>0</label_x>
        <label_y>0</label_y>
        <name>R3</name>
        <vis_show_text_name>-1</vis_show_text_name>
      </gentity>
      <node_up>1</node_up>
      <node_down>2</node_down>
      <inletlevel>0</inletlevel>
      <outletlevel>0</outletlevel>
      <outlet_var>0</outlet_var>
      <vis_name_label_segment>0</vis_name_label_segment>
      <vis_virtual_element>0</vis_virtual_element>
      <vis_nodes>
        <X>5</X>
        <Y>-6</Y>
      </vis_nodes>
    </conduit>
  </river_segment>
  <junction>
    <node>
      <gentity>
        <id>1</id>
        <label_x>0</label_x>
        <label_y>0</label_y>
        <name>J1</name>
        <vis_show_text_name>-1</vis_show_text_name>
      </gentity>
      <x_canvas>0</x_canvas>
      <y_canvas>0</y_canvas>
      <allow_downstream_flow>-1</allow_downstream_flow>
    </node>
  </junction>
)"),
              std::string::npos)
        << document;
}

TEST_F(DocumentWriteTest, ListsComeInTheirWriteOrder) {
    const std::string document = Write(BuildAllElementsScenario(*open()));
    std::vector<std::string> order;
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(document.c_str()));
    for (pugi::xml_node child : parsed.document_element().children())
        if (child.first_child().type() == pugi::node_element &&
            (order.empty() || order.back() != child.name()))
            order.push_back(child.name());
    EXPECT_EQ(order, (std::vector<std::string>{"river_segment", "turbine", "pump", "aqueduct", "junction",
                                               "wtp", "river_node", "reservoir", "inflow", "borehole_group",
                                               "target", "multiobjective_function", "control_var_sets"}));
    EXPECT_EQ(std::string(parsed.document_element().first_child().name()), "Decimalseparator");
}

TEST_F(DocumentWriteTest, ValuesTakeTheEncodingOfTheirKind) {
    const std::string document = Write(BuildAllElementsScenario(*open()));
    struct Case {
        const char* query;
        const char* expected;
    };
    const Case cases[] = {
        {"/scenario/short_descr", "Λίμνη Μόρνου"},
        {"/scenario/descr", "Every element of the document\r\nin two lines"},
        {"/scenario/report", "Report & <notes>"},
        {"/scenario/last_date", "2021-03-04 05:06"},
        {"/scenario/sim_end_date", "1992-12-31"},
        {"/scenario/anim_discharge_unit", "1"},
        {"/scenario/param_p", "-7"},
        {"/scenario/price_buy_night_energy", "0.333333333333333"},
        {"/scenario/price_sell_day_energy", "12345678.9"},
        {"/scenario/price_sell_night_energy", "1E20"},
        {"/scenario/price_sell_water", "1.5E-7"},
        {"/scenario/river_node[1]/node/gentity/name", "Κόμβος Α"},
        {"/scenario/river_node[1]/node/gentity/descr", "upstream"},
        {"/scenario/river_node[1]/node/gentity/label_x", "-5"},
        {"/scenario/river_node[2]/node/allow_downstream_flow", "0"},
        {"/scenario/junction/node/gentity/vis_show_text_name", "0"},
        // A missing level and a blank text leave their element out.
        {"/scenario/reservoir[2]/min_level", "<absent>"},
        {"/scenario/reservoir[2]/node/gentity/descr", "<absent>"},
        {"/scenario/reservoir[1]/max_level", "435.5"},
        {"/scenario/reservoir[1]/spill_node", "2"},
        {"/scenario/reservoir[2]/spill_node", "3"},
        {"/scenario/reservoir[2]/oper_rule_type", "2"},
        // The values of the step programs that the document would not hold otherwise.
        {"/scenario/reservoir[2]/target_rule[2]/season", "1"},
        {"/scenario/reservoir[2]/target_rule[2]/val", "30"},
        {"/scenario/reservoir[1]/target_rule[1]/val", "0"},
        {"/scenario/river_segment/leakage_conduit/date_leak", "1899-12-30"},
        {"/scenario/river_segment/leakage_conduit/val", "0.03"},
        // Series ids: 0 for a series never stored, only for attached series.
        {"/scenario/reservoir[1]/runoff", "0"},
        {"/scenario/reservoir[1]/rain", "<absent>"},
        {"/scenario/reservoir[1]/evaporation_hist", "777"},
        {"/scenario/inflow[1]/ts", "0"},
        {"/scenario/inflow[2]/ts", "<absent>"},
        {"/scenario/inflow[2]/parent_node", "2"},
        {"/scenario/aqueduct[1]/aqueduct_structure/reverse_aq", "11"},
        {"/scenario/aqueduct[2]/aqueduct_structure/reverse_aq", "10"},
        {"/scenario/pump/energy_transformator/aqueduct_structure/reverse_aq", "<absent>"},
        {"/scenario/pump/booster", "-1"},
        {"/scenario/target[2]/return_node", "2"},
        {"/scenario/target[2]/category", "2"},
        {"/scenario/target[1]/return_node", "<absent>"},
        {"/scenario/target[9]/ref", "8"},
        {"/scenario/multiobjective_function/objective_function[1]/of_criteria[1]/ref_gentity", "5"},
        {"/scenario/multiobjective_function/objective_function[1]/of_criteria[2]/ref_target", "20"},
        {"/scenario/multiobjective_function/objective_function[2]/of_criteria/ref_gentity", "<absent>"},
        {"/scenario/multiobjective_function/objective_function[2]/of_criteria/ref_target", "<absent>"},
        {"/scenario/control_var_sets/control_var[2]/ref_target", "16"},
        {"/scenario/control_var_sets/control_var[2]/maxval", "<absent>"},
        {"/scenario/control_var_sets/control_var[1]/distribution", "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(document, c.query), c.expected) << c.query;
}

TEST_F(DocumentWriteTest, RowsOfRulesCurvesLeakageAndTargetValues) {
    TMorvaneScenario& scenario = BuildAllElementsScenario(*open());
    const std::string document = Write(scenario);
    // Two current rows, then two rows for each of the two optimisation results.
    EXPECT_EQ(Texts(document, "/scenario/reservoir[1]/reservoir_parameter/type"),
              (std::vector<std::string>{"0", "0", "1", "1", "1", "1"}));
    EXPECT_EQ(Texts(document, "/scenario/reservoir[1]/reservoir_parameter/num"),
              (std::vector<std::string>{"0", "0", "0", "0", "1", "1"}));
    EXPECT_EQ(Texts(document, "/scenario/reservoir[1]/reservoir_parameter/season"),
              (std::vector<std::string>{"0", "1", "0", "1", "0", "1"}));
    EXPECT_EQ(Texts(document, "/scenario/reservoir[1]/reservoir_parameter/a"),
              (std::vector<std::string>{"0.5", "1", "3", "5.5", "7"}));
    EXPECT_EQ(Texts(document, "/scenario/reservoir[2]/reservoir_parameter").size(), 2u);
    EXPECT_EQ(Texts(document, "/scenario/reservoir[1]/reservoir_leakage").size(), 12u);
    EXPECT_EQ(Texts(document, "/scenario/reservoir[1]/reservoir_hsvb/v"),
              (std::vector<std::string>{"100", "300", "780"}));
    // Every point repeats its curve's date.
    EXPECT_EQ(Texts(document,
                    "/scenario/turbine/energy_transformator/aqueduct_structure/discharge_capacity/date_dc"),
              (std::vector<std::string>{"1899-12-30", "1899-12-30", "1991-05-01"}));
    EXPECT_EQ(Texts(document, "/scenario/turbine/energy_transformator/psi_curve/val"),
              (std::vector<std::string>{"0.8", "0.85", "0.9"}));
    // A leakage table of one row with 0 is no leakage.
    EXPECT_EQ(Texts(document, "/scenario/aqueduct[1]/leakage_conduit/val"),
              (std::vector<std::string>{"0.02", "0.05"}));
    EXPECT_TRUE(Texts(document, "/scenario/aqueduct[2]/leakage_conduit").empty());
    // 12 pattern values, then 12 for each of the two year-specific rows.
    const auto years = Texts(document, "/scenario/target[2]/curve_target/year");
    ASSERT_EQ(years.size(), 36u);
    EXPECT_EQ(years[11], "0");
    EXPECT_EQ(years[12], "1991");
    EXPECT_EQ(years[35], "1992");
    const auto positions = Texts(document, "/scenario/target[2]/curve_target/num");
    EXPECT_EQ(positions[0], "1");
    EXPECT_EQ(positions[11], "12");
    EXPECT_EQ(positions[12], "1");
}

TEST_F(DocumentWriteTest, LevelsAtTheMissingMarkAndValuesThatCannotBeReadBack) {
    TMorvaneScenario& scenario = *open();
    auto* reservoir = new TReservoir(scenario);
    reservoir->SetMIN_LEVEL(-31110);
    reservoir->SetMAX_LEVEL(-31111);
    reservoir->SetINIT_LEVEL(-40000);
    reservoir->SUBCAREA = std::numeric_limits<double>::quiet_NaN();
    scenario.price_sell_water = std::numeric_limits<double>::infinity();
    auto* turbine = new TTurbine(scenario);
    turbine->UNITS = kMissingInteger;
    turbine->INLETLEVEL = kMissingValue - 1;
    const std::string document = Write(scenario);
    EXPECT_EQ(Text(document, "/scenario/reservoir/min_level"), "-31110");
    EXPECT_EQ(Text(document, "/scenario/reservoir/max_level"), "<absent>");
    EXPECT_EQ(Text(document, "/scenario/reservoir/init_level"), "<absent>");
    EXPECT_EQ(Text(document, "/scenario/reservoir/subcarea"), "<absent>");
    EXPECT_EQ(Text(document, "/scenario/price_sell_water"), "<absent>");
    EXPECT_EQ(Text(document, "/scenario/turbine/units"), "<absent>");
    EXPECT_EQ(Text(document, "//inletlevel"), "<absent>");
    EXPECT_EQ(Text(document, "//outletlevel"), "0");
}

TEST_F(DocumentWriteTest, DocumentIsWellFormedForXmllint) {
    const std::filesystem::path path = WriteFile("all.xml", Write(BuildAllElementsScenario(*open())));
    std::string output;
    EXPECT_EQ(archive_test::runCommand("xmllint --noout " + archive_test::quoted(path) + " 2>&1", &output), 0)
        << output;
}

} // namespace
} // namespace scenariofile_test
