#include "archive/wideText.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "scenariofile/scenarioFileErrors.h"
#include "scenariofile/tests/allElements.h"
#include "scenariofile/tests/scenarioFileFixture.h"
#include "tslib/dates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace scenariofile_test {
namespace {

using namespace model;
using tslib::EncodeDate;

std::string Document(const std::string& body, const std::string& separator = ".") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scenario><Decimalseparator>" + separator +
           "</Decimalseparator><id>7</id>" + body + "</scenario>\n";
}

std::string Junction(int id, const std::string& more = "") {
    return "<junction><node><gentity><id>" + std::to_string(id) + "</id>" + more +
           "</gentity></node></junction>";
}

std::string RiverNode(int id) {
    return "<river_node><node><gentity><id>" + std::to_string(id) + "</id></gentity></node></river_node>";
}

std::string Reservoir(int id, const std::string& more) {
    return "<reservoir><node><gentity><id>" + std::to_string(id) + "</id></gentity></node>" + more +
           "</reservoir>";
}

using DocumentReadTest = ScenarioFileTest;

TEST_F(DocumentReadTest, WriteReadWriteGivesTheSameDocument) {
    TMorvaneScenario& original = BuildAllElementsScenario(*open());
    // Series come from the file's entries, not from the document.
    original.TimeSeries().FreeAll();
    const std::string first = Write(original);
    TMorvaneScenario& copy = Read(first);
    EXPECT_EQ(Write(copy), first);

    // The references point into the new scenario, found by the ids of the file.
    TReservoir* lake = copy.Reservoirs()[0];
    TReservoir* pond = copy.Reservoirs()[1];
    EXPECT_EQ(lake->ID(), 5);
    EXPECT_EQ(lake->SPILL_NODE, copy.RiverNodes()[1]);
    EXPECT_EQ(pond->SPILL_NODE, copy.Junctions()[0]);
    EXPECT_EQ(pond->TargetVolumes[1], 30);
    EXPECT_EQ(copy.Rivers()[0]->LeakageCoefficient, 0.03);
    EXPECT_EQ(copy.Aqueducts()[0]->PairedStructure(), copy.Aqueducts()[1]);
    EXPECT_EQ(copy.Aqueducts()[1]->PairedStructure(), copy.Aqueducts()[0]);
    EXPECT_EQ(copy.Rivers()[0]->NODE_DOWN, lake);
    EXPECT_EQ(copy.Targets()[8]->REF, copy.Turbines()[0]);
    EXPECT_EQ(copy.Targets()[2]->REF, copy.Rivers()[0]);
    EXPECT_EQ(copy.Targets()[1]->RETURN_NODE, copy.RiverNodes()[1]);
    const TObjectiveFunction& objective = *copy.MultiObjectiveFunctions()[0]->GetObjectiveFunction(0);
    EXPECT_EQ(objective.GetCriterion(0)->Reference, lake);
    EXPECT_EQ(objective.GetCriterion(1)->Reference, copy.Targets()[5]);
    EXPECT_EQ(objective.GetCriterion(1)->Number, 2);
    EXPECT_EQ(copy.ControlVariablesSets()[0]->GetItem(1)->Reference, copy.Targets()[1]);
    // The storages derive from the curve read after the levels.
    EXPECT_DOUBLE_EQ(lake->Capacity(), lake->LevelToVolume(435.5));
    EXPECT_GT(lake->Capacity(), 0);
    // Items read later get fresh ids above every id of the file.
    EXPECT_GE(copy.HighestID(), 25);
}

// The writer always writes these references and a target's years; a document without one, or with an id
// that names no element the component can hang on, is refused, naming the element, the component and the id,
// instead of opening into a component that could be neither drawn nor run.
TEST_F(DocumentReadTest, ADocumentWithoutARequiredReferenceIsRefusedNamingElementAndComponent) {
    const std::string nodes = Junction(3) + Junction(4);
    const std::string conduit = "<conduit><gentity><id>5</id><name>Link</name></gentity>";
    const struct {
        std::string body, message;
    } cases[] = {
        {"<river_segment>" + conduit + "<node_down>4</node_down></conduit></river_segment>",
         "The element 'scenario/river_segment[1]/conduit/node_up' of the component 'Link' is missing or "
         "empty"},
        {"<aqueduct><aqueduct_structure>" + conduit + "<node_up>3</node_up><node_down/></conduit>" +
             "</aqueduct_structure></aqueduct>",
         "The element 'scenario/aqueduct[1]/aqueduct_structure/conduit/node_down' of the component 'Link' is "
         "missing or empty"},
        {"<turbine><energy_transformator><aqueduct_structure>" + conduit +
             "<node_down>4</node_down></conduit></aqueduct_structure></energy_transformator></turbine>",
         "The element 'scenario/turbine[1]/energy_transformator/aqueduct_structure/conduit/node_up' of the "
         "component 'Link' is missing or empty"},
        {"<inflow><gentity><id>8</id><name>Spring</name></gentity></inflow>",
         "The element 'scenario/inflow[1]/parent_node' of the component 'Spring' is missing or empty"},
        {"<borehole_group><gentity><id>9</id><name>Wells</name></gentity><parent_node></parent_node>"
         "</borehole_group>",
         "The element 'scenario/borehole_group[1]/parent_node' of the component 'Wells' is missing or empty"},
        {"<target><id>10</id><name>Town</name><category>2</category></target>",
         "The element 'scenario/target[1]/ref' of the component 'Town' is missing or empty"},
        {"<target><id>10</id><name>Town</name><category>2</category><ref>3</ref><curve_target><year>0"
         "</year><num>1</num><val>4</val></curve_target><curve_target><num>2</num><val>5</val>"
         "</curve_target></target>",
         "The element 'scenario/target[1]/curve_target[2]/year' of the component 'Town' is missing or empty"},
        {"<river_segment>" + conduit +
             "<node_up>30</node_up><node_down>4</node_down></conduit></river_segment>",
         "Invalid node. The element 'scenario/river_segment[1]/conduit/node_up' of the component 'Link' "
         "refers to "
         "the id 30, which no node of the scenario document has"},
        {"<pump><energy_transformator><aqueduct_structure>" + conduit +
             "<node_up>3</node_up><node_down>5</node_down></conduit></aqueduct_structure></"
             "energy_transformator>"
             "</pump>",
         "Invalid node. The element "
         "'scenario/pump[1]/energy_transformator/aqueduct_structure/conduit/node_down' "
         "of the component 'Link' refers to the id 5, which no node of the scenario document has"},
        {"<inflow><gentity><id>8</id><name>Spring</name></gentity><parent_node>40</parent_node></inflow>",
         "Invalid node. The element 'scenario/inflow[1]/parent_node' of the component 'Spring' refers to the "
         "id "
         "40, which no node of the scenario document has"},
    };
    for (const auto& c : cases) {
        const int before = session.Count();
        EXPECT_THAT([&] { Read(Document(nodes + c.body)); },
                    ::testing::ThrowsMessage<platform::Exception>(c.message))
            << c.body;
        // The half-read scenario is the caller's to free.
        delete session.Last();
        EXPECT_EQ(session.Count(), before);
    }
}

// A target whose reference names no element that its category hangs on opens without it, with a warning
// that names the target and the id; such a scenario is not run. A minimum flow hangs on a conduit, and 3
// is a junction; a category outside 1 to 9 hangs on nothing, even where the id names a node.
TEST_F(DocumentReadTest, ATargetWhoseReferenceNamesNothingOpensWithoutItAndAWarning) {
    const std::string nodes = Junction(3, "<name>Well</name>");
    const struct {
        const char* category;
        int ref;
    } cases[] = {{"2", 50}, {"3", 3}, {"0", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("category ") + c.category);
        readWarnings.Clear();
        const TMorvaneScenario& scenario =
            Read(Document(nodes + "<target><id>10</id><name>Town</name><category>" + c.category +
                          "</category><ref>" + std::to_string(c.ref) + "</ref></target>"));
        ASSERT_EQ(scenario.Targets().Count(), 1);
        EXPECT_EQ(scenario.Targets()[0]->REF, nullptr);
        EXPECT_EQ(
            readWarnings.Lines(),
            std::vector<std::string>{"[Warning]     Target 'Town': it was opened without the element it "
                                     "refers to (id " +
                                     std::to_string(c.ref) +
                                     "): no element of the scenario with that id can carry a target of "
                                     "its category"});
        TMessageDialog messages;
        EXPECT_FALSE(scenario.Validate(messages));
        EXPECT_THAT(
            messages.Lines(),
            ::testing::Contains("[Error]       Target 'Town': The target is attached to no element of "
                                "the network"));
    }
    // A reference that names its element gives no warning.
    readWarnings.Clear();
    EXPECT_EQ(Read(Document(nodes + "<target><id>10</id><name>Town</name><category>2</category><ref>3</ref>"
                                    "</target>"))
                  .Targets()[0]
                  ->REF->ID(),
              3);
    EXPECT_EQ(readWarnings.GetCount(), 0);
}

TEST_F(DocumentReadTest, DocumentWithOnlyItsIdGivesTheDefaults) {
    TMorvaneScenario& scenario = Read(Document(""));
    EXPECT_EQ(scenario.id, 7);
    EXPECT_EQ(scenario.sim_start_date(), EncodeDate(2005, 1, 1));
    EXPECT_EQ(scenario.sim_end_date(), EncodeDate(2014, 12, 31));
    EXPECT_EQ(scenario.TimeStep(), TScenarioTimeStep::Month);
    EXPECT_EQ(scenario.Entities().Count(), 0);
    EXPECT_EQ(scenario.Targets().Count(), 0);
}

TEST_F(DocumentReadTest, SettingsAndSmallRulesOfTheReading) {
    TMorvaneScenario& scenario = Read(Document(
        "<sim_end_date>2010-02-10</sim_end_date><sim_start_date>2005/01/01</sim_start_date>"
        "<short_descr>Plan B</short_descr><parent>3</parent><anim_discharge_unit>1</anim_discharge_unit>" +
        Junction(4) + RiverNode(9) + Junction(6, "<name>East</name>") +
        "<river_segment><conduit><gentity><id>11</id></gentity><node_up>4</node_up><node_down>6</node_down>"
        "</conduit></river_segment>"));
    EXPECT_EQ(scenario.ScenarioName(), "Plan B");
    EXPECT_EQ(scenario.parent, 3);
    EXPECT_EQ(scenario.anim_discharge_unit, 0);
    EXPECT_EQ(scenario.sim_start_date(), EncodeDate(2005, 1, 1));
    // The end-date setter moves the date to the end of its month.
    EXPECT_EQ(scenario.sim_end_date(), EncodeDate(2010, 2, 28));
    // Junctions are read before river nodes wherever they stand; a nameless one keeps the name its
    // constructor formed from its fresh id.
    ASSERT_EQ(scenario.Junctions().Count(), 2);
    EXPECT_EQ(scenario.Junctions()[0]->ID(), 4);
    EXPECT_EQ(scenario.Junctions()[0]->NAME(), "J1");
    EXPECT_EQ(scenario.Junctions()[1]->NAME(), "East");
    EXPECT_EQ(scenario.RiverNodes()[0]->ID(), 9);
    // The ends are found by id among the nodes.
    EXPECT_EQ(scenario.Rivers()[0]->NODE_UP, scenario.Junctions()[0]);
    EXPECT_EQ(scenario.Rivers()[0]->NODE_DOWN, scenario.Junctions()[1]);
}

TEST_F(DocumentReadTest, DatedCurvesAreGroupedByConsecutiveDates) {
    const std::string point =
        "<discharge_capacity><date_dc>%s</date_dc><head>1</head><val>2</val></discharge_capacity>";
    std::string points;
    for (const char* date : {"2001-01-01", "2001-01-01", "2002-01-01", "2001-01-01"}) {
        std::string text = point;
        text.replace(text.find("%s"), 2, date);
        points += text;
    }
    TMorvaneScenario& scenario = Read(
        Document(Junction(3) + Junction(4) +
                 "<aqueduct><aqueduct_structure><conduit><gentity><id>1</id></gentity><node_up>3</node_up>"
                 "<node_down>4</node_down></conduit>" +
                 points + "</aqueduct_structure></aqueduct>"));
    const auto& curves = scenario.Aqueducts()[0]->discharge_capacity;
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves[0].HEAD.size(), 2u);
    EXPECT_EQ(curves[1].Date, EncodeDate(2002, 1, 1));
    EXPECT_EQ(curves[1].VAL.size(), 1u);
    EXPECT_EQ(curves[2].Date, EncodeDate(2001, 1, 1));
    EXPECT_EQ(curves[2].VAL.size(), 1u);
}

TEST_F(DocumentReadTest, TargetValuesAndOptimisationResultsFollowTheirRows) {
    std::string values;
    for (const char* year : {"0", "0", "2003", "2003", "2004"})
        values += std::string("<curve_target><year>") + year + "</year><num>9</num><val>" + year +
                  ".5</val>" + "</curve_target>";
    TMorvaneScenario& scenario = Read(Document(
        Reservoir(
            2,
            "<reservoir_parameter><type>1</type><num>1</num><season>1</season><a>4</a></reservoir_parameter>"
            "<reservoir_parameter><type>1</type><num>0</num><season>0</season><a>1</a><b>2</b>"
            "</reservoir_parameter>"
            "<reservoir_parameter><type>7</type><season>5</season></reservoir_parameter>"
            "<reservoir_parameter><type>0</type><season>1</season><b>3</b></reservoir_parameter>") +
        "<target><id>5</id><category>6</category><ref>2</ref>" + values + "</target>"));
    const TReservoir& reservoir = *scenario.Reservoirs()[0];
    ASSERT_EQ(reservoir.OptimisationResults.size(), 2u);
    EXPECT_EQ(reservoir.OptimisationResults[0][0].A, 1);
    EXPECT_EQ(reservoir.OptimisationResults[0][0].B, 2);
    // New entries start at 0; an absent coefficient is missing.
    EXPECT_EQ(reservoir.OptimisationResults[0][1].A, 0);
    EXPECT_EQ(reservoir.OptimisationResults[1][1].A, 4);
    EXPECT_EQ(reservoir.OptimisationResults[1][1].B, kMissingValue);
    EXPECT_EQ(reservoir.SeasonParameters[1].A, kMissingValue);
    EXPECT_EQ(reservoir.SeasonParameters[1].B, 3);
    // The table is as long as its rows: none here.
    EXPECT_TRUE(reservoir.reservoir_leakage.empty());

    const TTarget& target = *scenario.Targets()[0];
    EXPECT_EQ(target.REF, &reservoir);
    EXPECT_EQ(target.PatternValues, (std::vector<double>{0.5, 0.5}));
    ASSERT_EQ(target.curve_target.size(), 2u);
    EXPECT_EQ(target.curve_target[0].YEAR, 2003);
    EXPECT_EQ(target.curve_target[0].Values, (std::vector<double>{2003.5, 2003.5}));
    EXPECT_EQ(target.curve_target[1].Values, (std::vector<double>{2004.5}));
}

TEST_F(DocumentReadTest, ASpillNodeMayBeAnyNodeOfTheDocument) {
    TMorvaneScenario& scenario = Read(Document(Junction(4) + Reservoir(2, "<spill_node>3</spill_node>") +
                                               Reservoir(3, "<spill_node>4</spill_node>")));
    EXPECT_EQ(scenario.Reservoirs()[0]->SPILL_NODE, scenario.Reservoirs()[1]);
    EXPECT_EQ(scenario.Reservoirs()[1]->SPILL_NODE, scenario.Junctions()[0]);
}

TEST_F(DocumentReadTest, AStructurePairedWithAnAbsentOneStaysUnpaired) {
    TMorvaneScenario& scenario = Read(Document(
        Junction(3) + Junction(4) +
        "<pump><energy_transformator><aqueduct_structure><conduit><gentity><id>1</id></gentity><node_up>3"
        "</node_up><node_down>4</node_down></conduit><reverse_aq>44</reverse_aq></aqueduct_structure>"
        "</energy_transformator></pump>"));
    EXPECT_EQ(scenario.Pumps()[0]->PairedStructure(), nullptr);
}

TEST_F(DocumentReadTest, RealsAreReadWithTheSeparatorTheDocumentDeclares) {
    const std::string body = Reservoir(2, "<subcarea>12#5</subcarea><reservoir_hsvb><num>0</num><h>1#5E2</h>"
                                          "<s>2</s><v>3</v></reservoir_hsvb>");
    struct Case {
        char document;
        char system;
    };
    for (const Case c : {Case{',', '.'}, Case{'.', ','}, Case{',', ','}}) {
        platform::FormatSettingsGuard guard;
        guard.setDecimalSeparator(c.system);
        std::string text = Document(body, std::string(1, c.document));
        for (std::size_t at = text.find('#'); at != std::string::npos; at = text.find('#'))
            text[at] = c.document;
        const TReservoir& reservoir = *Read(text).Reservoirs()[0];
        EXPECT_EQ(reservoir.SUBCAREA, 12.5) << c.document << c.system;
        EXPECT_EQ(reservoir.reservoir_hsvb.H[0], 150) << c.document << c.system;
    }
    EXPECT_TRUE(messageBox.messages().empty());
}

TEST_F(DocumentReadTest, ValuesLeftOutOfRowsReadAsMissing) {
    TMorvaneScenario& scenario = Read(Document(
        Reservoir(2, "<reservoir_hsvb><num>0</num><h>1</h><v>3</v></reservoir_hsvb>") +
        "<target><id>5</id><category>7</category><ref>2</ref><curve_target><year>0</year></curve_target>"
        "<curve_target><year>2003</year></curve_target></target>"));
    EXPECT_EQ(scenario.Reservoirs()[0]->reservoir_hsvb.S[0], kMissingValue);
    const TTarget& target = *scenario.Targets()[0];
    EXPECT_EQ(target.PatternValues, (std::vector<double>{kMissingValue}));
    ASSERT_EQ(target.curve_target.size(), 1u);
    EXPECT_EQ(target.curve_target[0].YEAR, 2003);
    EXPECT_EQ(target.curve_target[0].Values, (std::vector<double>{kMissingValue}));
}

// The document in UTF-16, little- or big-endian, with or without its byte-order mark.
std::string Utf16(const std::string& utf8, bool little, bool mark) {
    std::string bytes;
    for (const char16_t unit : (mark ? u"\uFEFF" : u"") + archive::Utf8Decode(utf8)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

TEST_F(DocumentReadTest, AUtf16DocumentReadsAsItsUtf8Form) {
    std::string document = Document(Junction(3, "<name>\xCE\x9B\xCE\xAF\xCE\xBC\xCE\xBD\xCE\xB7</name>"));
    document.replace(document.find("UTF-8"), 5, "UTF-16");
    for (const auto& [little, mark] : {std::pair{true, true}, {false, true}, {true, false}, {false, false}}) {
        SCOPED_TRACE(std::to_string(little) + std::to_string(mark));
        const TMorvaneScenario& scenario = Read(Utf16(document, little, mark));
        ASSERT_EQ(scenario.Junctions().Count(), 1);
        EXPECT_EQ(scenario.Junctions()[0]->NAME(), "\xCE\x9B\xCE\xAF\xCE\xBC\xCE\xBD\xCE\xB7");
    }
}

// A junction named with a NUL written as `nul`, and the message that refuses it, which gives its byte.
std::pair<std::string, std::string> NamedWithNul(const std::string& nul) {
    const std::string document = Document(Junction(3, "<name>a" + nul + "b</name>"));
    const std::size_t at = document.find("<name>a") + 7;
    return {document, "The scenario document holds a NUL character (at byte " + std::to_string(at) +
                          "), which no name or text may hold"};
}

TEST_F(DocumentReadTest, DocumentsThatCannotBeReadFailWithAClearMessage) {
    struct Case {
        std::string document;
        std::string message;
    };
    const std::string controlSet = "<control_var_sets><id>30</id><control_var><num>1</num><contr_var_type>1"
                                   "</contr_var_type><distribution>1</distribution>";
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><scenario><Decimalseparator>.</Decimalseparator></scenario>",
         "The element 'scenario/id' is missing or empty"},
        {Document("<junction><node><gentity><id>12x</id></gentity></node></junction>"),
         "The element 'scenario/junction[1]/node/gentity/id': '12x' is not a valid integer value"},
        {Document(Reservoir(2, "<reservoir_hsvb><num>0</num><h>4,5</h></reservoir_hsvb>")),
         "The element 'scenario/reservoir[1]/reservoir_hsvb[1]/h': '4,5' is not a valid floating point "
         "value"},
        {Document("<actual_discharge_capacity>yes</actual_discharge_capacity>"),
         "The element 'scenario/actual_discharge_capacity': 'yes' is not a valid boolean value"},
        {Document("<sim_start_date>05-01-2005</sim_start_date>"),
         "05-01-2005: This string cannot be converted to a date value."},
        {Document("<last_date>2005-01-01</last_date>"),
         "2005-01-01: This string cannot be converted to a date and time value."},
        {Document(Junction(3) + Reservoir(2, "<spill_node>4</spill_node>")),
         "Reservoir could not be connected to spill node"},
        {Document(
             "<multiobjective_function><id>1</id><objective_function><of_criteria><num>1</num>"
             "<criteriontype>3</criteriontype><ref_gentity>8</ref_gentity><weight>1</weight></of_criteria>"
             "</objective_function></multiobjective_function>"),
         "Objective function could not connect to geographical entity"},
        {Document(Junction(3) + controlSet + "<ref_gentity>3</ref_gentity><ref_target>3</ref_target>" +
                  "<minval>0</minval><maxval>1</maxval></control_var></control_var_sets>"),
         "Objective function could not connect to target"},
        {Document(
             "<control_var_sets><id>30</id><control_var><contr_var_type>1</contr_var_type><distribution>1"
             "</distribution></control_var></control_var_sets>"),
         "The element 'scenario/control_var_sets[1]/control_var[1]/num' is missing or empty"},
        {Document(
             Reservoir(2, "<reservoir_parameter><type>0</type><season>2</season></reservoir_parameter>")),
         "The element 'scenario/reservoir[1]/reservoir_parameter[1]/season': 2 is out of range"},
        {Document(Reservoir(2, "<reservoir_parameter><type>1</type><season>0</season><num>2000000000</num>"
                               "</reservoir_parameter>")),
         "The element 'scenario/reservoir[1]/reservoir_parameter[1]/num': 2000000000 is out of range"},
        {Document(Reservoir(2, "<target_rule><season>-1</season></target_rule>")),
         "The element 'scenario/reservoir[1]/target_rule[1]/season': -1 is out of range"},
        {Document(Reservoir(2, "<reservoir_hsvb><num>1</num></reservoir_hsvb>")),
         "The element 'scenario/reservoir[1]/reservoir_hsvb[1]/num': 1 is out of range"},
        {Document("<anim_discharge_unit>4</anim_discharge_unit>"),
         "The element 'scenario/anim_discharge_unit': 4 is out of range"},
        {Document("<target><id>1</id><category>300</category><ref>1</ref></target>"),
         "The element 'scenario/target[1]/category': 300 is out of range"},
        {Document("", "7"),
         "The decimal separator for real values ('7') declared in the scenario document cannot separate the "
         "digits of a number"},
        {Document("<short_descr>plan \xff</short_descr>"),
         "The element 'scenario/short_descr' holds text that is not valid UTF-8"},
        // A surrogate, which UTF-8 may not carry.
        {Document(Junction(3, "<name>J\xed\xa0\x80</name>")),
         "The element 'scenario/junction[1]/node/gentity/name' holds text that is not valid UTF-8"},
        {Document(Junction(3, "<name>J\xc0\xaf</name>")),
         "The element 'scenario/junction[1]/node/gentity/name' holds text that is not valid UTF-8"},
        {NamedWithNul("&#0;").first, NamedWithNul("&#0;").second},
        {NamedWithNul("&#x000;").first, NamedWithNul("&#x000;").second},
        {NamedWithNul(std::string(1, '\0')).first, NamedWithNul(std::string(1, '\0')).second},
    };
    for (const Case& c : cases) {
        const int before = session.Count();
        try {
            Read(c.document);
            ADD_FAILURE() << c.document;
        } catch (const platform::Exception& error) {
            EXPECT_EQ(error.message(), c.message) << c.document;
        }
        // The half-read scenario is the caller's to free.
        delete session.Last();
        EXPECT_EQ(session.Count(), before);
    }
}

TEST_F(DocumentReadTest, FilesThatAreNoScenarioDocuments) {
    EXPECT_THAT([&] { Read("<scenario><id>1</id>"); },
                ::testing::ThrowsMessage<scenariofile::EScenarioFileError>(
                    ::testing::StartsWith("The scenario document is not well-formed XML: ")));
    EXPECT_THAT([&] { Read("<project><id>1</id></project>"); },
                ::testing::ThrowsMessage<scenariofile::EScenarioFileError>(
                    "The document is not a scenario document: its document element is 'project'"));
}

} // namespace
} // namespace scenariofile_test
