#include "scenariofile/scenarioReader.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "scenariofile/scenarioFileErrors.h"
#include "scenariofile/xmlValues.h"

#include <optional>
#include <utility>
#include <vector>

namespace scenariofile {

using namespace model;

namespace {

template <typename T> T* FindById(const TListNet<T>& list, std::int32_t id) {
    T* item = nullptr;
    list.FindByID(id, item);
    return item;
}

// A reference that the writer leaves out when the item has none: absent reads as none, as does an id
// that names no item of the list, so that every document written can be read again.
template <typename T> T* Referenced(const TListNet<T>& list, const TXMLElement& xml, std::string_view name) {
    return xml.HasContent(name) ? FindById(list, xml.Integer(name)) : nullptr;
}

[[noreturn]] void OutOfRange(const TXMLElement& xml, std::string_view name, std::int64_t value) {
    throw platform::ERangeError(
        platform::formatText(platform::tr("The element '%s': %d is out of range"), xml.Path(name), value));
}

// An index read from the document that must address one of `count` rows.
std::size_t RowIndex(const TXMLElement& row, std::size_t count) {
    const std::int32_t index = row.Integer("num");
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        OutOfRange(row, "num", index);
    return static_cast<std::size_t>(index);
}

void ReadGentityElement(const TXMLElement& xml, TNetGentity& entity) {
    entity.SetID(xml.Integer("id"));
    xml.ReadIfPresent("label_x", entity.LABEL_X);
    xml.ReadIfPresent("label_y", entity.LABEL_Y);
    if (xml.HasContent("name"))
        entity.SetNAME(xml.Text("name"));
    xml.ReadIfPresent("descr", entity.DESCR);
    xml.ReadIfPresent("vis_show_text_name", entity.vis_show_text_name);
}

void ReadCanvasPosition(const TXMLElement& xml, TGPoint& point) {
    if (xml.HasContent("x_canvas"))
        point.SetCanvasX(xml.Integer("x_canvas"));
    if (xml.HasContent("y_canvas"))
        point.SetCanvasY(xml.Integer("y_canvas"));
}

void ReadNodeElement(const TXMLElement& xml, TNode& node) {
    ReadGentityElement(xml.Child("gentity"), node);
    ReadCanvasPosition(xml, node);
    xml.ReadIfPresent("allow_downstream_flow", node.ALLOW_DOWNSTREAM_FLOW);
}

void ReadConduitElement(TNetScenario& scenario, const TXMLElement& xml, TConduit& conduit) {
    ReadGentityElement(xml.Child("gentity"), conduit);
    conduit.NODE_UP = Referenced(scenario.Nodes(), xml, "node_up");
    conduit.NODE_DOWN = Referenced(scenario.Nodes(), xml, "node_down");
    xml.ReadIfPresent("inletlevel", conduit.INLETLEVEL);
    xml.ReadIfPresent("outletlevel", conduit.OUTLETLEVEL);
    xml.ReadIfPresent("outlet_var", conduit.OUTLET_VAR);
    xml.ReadIfPresent("vis_name_label_segment", conduit.vis_name_label_segment);
    xml.ReadIfPresent("vis_virtual_element", conduit.vis_virtual_element);
    conduit.vis_nodes.clear();
    for (const TXMLElement& vertex : xml.List("vis_nodes"))
        conduit.vis_nodes.push_back({vertex.Integer("X"), vertex.Integer("Y")});
}

// Points of one curve follow each other: a point whose date differs from the last curve's starts a
// new curve.
void ReadDatedCurves(const TXMLElement& xml, const char* element, const char* dateName,
                     std::vector<TDatedCurve>& curves) {
    for (const TXMLElement& point : xml.List(element)) {
        const TDateTime date = point.Date(dateName);
        if (curves.empty() || curves.back().Date != date)
            curves.push_back({.Date = date, .HEAD = {}, .VAL = {}});
        curves.back().HEAD.push_back(point.RealOrMissing("head"));
        curves.back().VAL.push_back(point.RealOrMissing("val"));
    }
}

void ReadAqueductStructureElement(TNetScenario& scenario, const TXMLElement& xml,
                                  TAqueductStructure& structure) {
    ReadConduitElement(scenario, xml.Child("conduit"), structure);
    // The first of a pair finds its partner not yet read; the second pairs both.
    if (xml.HasContent("reverse_aq"))
        structure.SetPairedStructure(FindById(scenario.AqueductStructures(), xml.Integer("reverse_aq")));
    xml.ReadIfPresent("activation_cost", structure.ACTIVATION_COST);
    xml.ReadIfPresent("decrease_coeff", structure.DECREASE_COEFF);
    ReadDatedCurves(xml, "discharge_capacity", "date_dc", structure.discharge_capacity);
}

void ReadEnergyTransformatorElement(TNetScenario& scenario, const TXMLElement& xml, TETrans& unit) {
    ReadAqueductStructureElement(scenario, xml.Child("aqueduct_structure"), unit);
    ReadDatedCurves(xml, "psi_curve", "date_psi", unit.psi_curve);
}

void ReadSettings(TMorvaneScenario& scenario, const TXMLElement& xml) {
    scenario.id = xml.Integer("id");
    xml.ReadIfPresent("parent", scenario.parent);
    if (xml.HasContent("short_descr"))
        scenario.SetScenarioName(xml.Text("short_descr"));
    xml.ReadIfPresent("descr", scenario.descr);
    xml.ReadIfPresent("last_user", scenario.last_user);
    xml.ReadIfPresent("report", scenario.report);
    if (xml.HasContent("last_date"))
        scenario.last_date = xml.DateTime("last_date");
    if (xml.HasContent("sim_start_date"))
        scenario.SetStartDate(xml.Date("sim_start_date"));
    if (xml.HasContent("sim_end_date"))
        scenario.SetEndDate(xml.Date("sim_end_date"));
    if (xml.HasContent("nr_hydr_scenarios"))
        scenario.SetHydroScenarioCount(xml.Integer("nr_hydr_scenarios"));
    xml.ReadIfPresent("actual_discharge_capacity", scenario.actual_discharge_capacity);
    xml.ReadIfPresent("common_bh_threshold", scenario.common_bh_threshold);
    xml.ReadIfPresent("bh_lo_threshold", scenario.bh_lo_threshold);
    xml.ReadIfPresent("bh_up_threshold", scenario.bh_up_threshold);
    xml.ReadIfPresent("seasons", scenario.seasons);
    if (xml.HasContent("wet_season_start_date"))
        scenario.wet_season_start_date = xml.Date("wet_season_start_date");
    if (xml.HasContent("dry_season_start_date"))
        scenario.dry_season_start_date = xml.Date("dry_season_start_date");
    xml.ReadIfPresent("calc_a_and_b_coeff", scenario.calc_a_and_b_coeff);
    xml.ReadIfPresent("calc_bh_threshold", scenario.calc_bh_threshold);
    xml.ReadIfPresent("opt_maxn", scenario.opt_maxn);
    xml.ReadIfPresent("opt_population", scenario.opt_population);
    xml.ReadIfPresent("opt_convergence", scenario.opt_convergence);
    if (xml.HasContent("anim_discharge_unit")) {
        const std::int32_t code = xml.Integer("anim_discharge_unit");
        if (code < 1 || code > 3)
            OutOfRange(xml, "anim_discharge_unit", code);
        scenario.anim_discharge_unit = FileCodeToAnimUnit(code);
    }
    xml.ReadIfPresent("nr_steps_rules", scenario.nr_steps_rules);
    xml.ReadIfPresent("lambda", scenario.lambda);
    xml.ReadIfPresent("param_p", scenario.param_p);
    xml.ReadIfPresent("price_buy_day_energy", scenario.price_buy_day_energy);
    xml.ReadIfPresent("price_buy_night_energy", scenario.price_buy_night_energy);
    xml.ReadIfPresent("price_sell_day_energy", scenario.price_sell_day_energy);
    xml.ReadIfPresent("price_sell_night_energy", scenario.price_sell_night_energy);
    xml.ReadIfPresent("price_sell_water", scenario.price_sell_water);
}

// The two type-0 rows hold the current parameters of the seasons, two type-1 rows per entry the
// optimisation results; rows of other types are skipped.
void ReadRuleParameters(const TXMLElement& xml, TReservoir& reservoir) {
    const std::vector<TXMLElement> rows = xml.List("reservoir_parameter");
    for (const TXMLElement& row : rows) {
        const std::int32_t type = row.Integer("type");
        if (type != 0 && type != 1)
            continue;
        const std::int32_t season = row.Integer("season");
        if (season != 0 && season != 1)
            OutOfRange(row, "season", season);
        TSeasonRuleParameters* seasons = &reservoir.SeasonParameters;
        if (type == 1) {
            // An entry beyond the rows cannot be the writer's and would only grow the list.
            const std::size_t entry = RowIndex(row, rows.size());
            if (reservoir.OptimisationResults.size() <= entry)
                reservoir.OptimisationResults.resize(entry + 1);
            seasons = &reservoir.OptimisationResults[entry];
        }
        (*seasons)[static_cast<std::size_t>(season)] = {.A = row.RealOrMissing("a"),
                                                        .B = row.RealOrMissing("b")};
    }
}

void ReadTargetVolumes(const TXMLElement& xml, TReservoir& reservoir) {
    for (const TXMLElement& row : xml.List("target_rule")) {
        const std::int32_t season = row.Integer("season");
        if (season != 0 && season != 1)
            OutOfRange(row, "season", season);
        reservoir.TargetVolumes[static_cast<std::size_t>(season)] = row.RealOrMissing("val");
    }
}

void ReadReservoirLeakage(const TXMLElement& xml, TReservoir& reservoir) {
    const std::vector<TXMLElement> rows = xml.List("reservoir_leakage");
    reservoir.reservoir_leakage.assign(rows.size(), TLeakageRow{});
    for (const TXMLElement& row : rows)
        reservoir.reservoir_leakage[RowIndex(row, rows.size())] = {
            .a = row.RealOrMissing("value_a"),
            .b = row.RealOrMissing("value_b"),
            .c = row.RealOrMissing("value_c"),
            .d = row.RealOrMissing("value_d"),
            .sigma = row.RealOrMissing("value_sigma"),
        };
}

void ReadLevelSurfaceVolumeCurve(const TXMLElement& xml, TReservoir& reservoir) {
    const std::vector<TXMLElement> points = xml.List("reservoir_hsvb");
    THsvCurve& curve = reservoir.reservoir_hsvb;
    curve.H.assign(points.size(), 0);
    curve.S.assign(points.size(), 0);
    curve.V.assign(points.size(), 0);
    for (const TXMLElement& point : points) {
        const std::size_t k = RowIndex(point, points.size());
        curve.H[k] = point.RealOrMissing("h");
        curve.S[k] = point.RealOrMissing("s");
        curve.V[k] = point.RealOrMissing("v");
    }
}

// Returns the id of the spill node, which is looked up once every node has been read.
std::optional<std::int32_t> ReadReservoir(const TXMLElement& xml, TReservoir& reservoir) {
    ReadNodeElement(xml.Child("node"), reservoir);
    xml.ReadIfPresent("oper_rule_type", reservoir.OPER_RULE_TYPE);
    // The series come from the file's entries; their ids only have to be numbers.
    for (const char* series : {"runoff", "rain", "evaporation"})
        if (xml.HasContent(series))
            xml.Integer(series);
    std::optional<std::int32_t> spillNode;
    if (xml.HasContent("spill_node"))
        spillNode = xml.Integer("spill_node");
    xml.ReadIfPresent("subcarea", reservoir.SUBCAREA);
    if (xml.HasContent("min_level"))
        reservoir.SetMIN_LEVEL(xml.Real("min_level"));
    if (xml.HasContent("max_level"))
        reservoir.SetMAX_LEVEL(xml.Real("max_level"));
    if (xml.HasContent("init_level"))
        reservoir.SetINIT_LEVEL(xml.Real("init_level"));
    ReadRuleParameters(xml, reservoir);
    ReadTargetVolumes(xml, reservoir);
    ReadReservoirLeakage(xml, reservoir);
    ReadLevelSurfaceVolumeCurve(xml, reservoir);
    // The derived volumes follow the curve read last.
    reservoir.SetMIN_LEVEL(reservoir.MIN_LEVEL());
    reservoir.SetMAX_LEVEL(reservoir.MAX_LEVEL());
    reservoir.SetINIT_LEVEL(reservoir.INIT_LEVEL());
    return spillNode;
}

void ReadReservoirs(TMorvaneScenario& scenario, const TXMLElement& xml) {
    std::vector<std::pair<TReservoir*, std::int32_t>> spillNodes;
    for (const TXMLElement& element : xml.List("reservoir")) {
        auto* reservoir = new TReservoir(scenario);
        if (const auto spillNode = ReadReservoir(element, *reservoir))
            spillNodes.emplace_back(reservoir, *spillNode);
    }
    // Any node may take a reservoir's spill, a reservoir read later included.
    for (const auto& [reservoir, id] : spillNodes) {
        reservoir->SPILL_NODE = FindById(scenario.Nodes(), id);
        if (!reservoir->SPILL_NODE)
            throw EScenarioFileError(platform::tr("Reservoir could not be connected to spill node"));
    }
}

void ReadRiver(TMorvaneScenario& scenario, const TXMLElement& xml, TRiver& river) {
    ReadConduitElement(scenario, xml.Child("conduit"), river);
    const std::vector<TXMLElement> leakage = xml.List("leakage_conduit");
    if (!leakage.empty())
        river.LeakageCoefficient = leakage.front().RealOrMissing("val");
}

void ReadTurbine(TMorvaneScenario& scenario, const TXMLElement& xml, TTurbine& turbine) {
    ReadEnergyTransformatorElement(scenario, xml.Child("energy_transformator"), turbine);
    xml.ReadIfPresent("firm_profit", turbine.FIRM_PROFIT);
    xml.ReadIfPresent("second_profit", turbine.SECOND_PROFIT);
    xml.ReadIfPresent("param_e", turbine.PARAM_E);
    xml.ReadIfPresent("inst_capacity", turbine.INST_CAPACITY);
    xml.ReadIfPresent("units", turbine.UNITS);
}

void ReadPump(TMorvaneScenario& scenario, const TXMLElement& xml, TPump& pump) {
    ReadEnergyTransformatorElement(scenario, xml.Child("energy_transformator"), pump);
    xml.ReadIfPresent("booster", pump.BOOSTER);
    xml.ReadIfPresent("unit_pump_cost", pump.UNIT_PUMP_COST);
}

void ReadAqueduct(TMorvaneScenario& scenario, const TXMLElement& xml, TAqueduct& aqueduct) {
    ReadAqueductStructureElement(scenario, xml.Child("aqueduct_structure"), aqueduct);
    xml.ReadIfPresent("unit_water_cost", aqueduct.UNIT_WATER_COST);
    for (const TXMLElement& row : xml.List("leakage_conduit"))
        aqueduct.leakage_conduit.push_back(
            {.DATE_LEAK = row.Date("date_leak"), .VAL = row.RealOrMissing("val")});
}

void ReadInflow(TMorvaneScenario& scenario, const TXMLElement& xml, TInflow& inflow) {
    ReadGentityElement(xml.Child("gentity"), inflow);
    inflow.NODE = Referenced(scenario.Nodes(), xml, "parent_node");
    ReadCanvasPosition(xml, inflow);
    // The series comes from the file's entry; its id only has to be a number.
    if (xml.HasContent("ts"))
        xml.Integer("ts");
}

void ReadBoreholeGroup(TMorvaneScenario& scenario, const TXMLElement& xml, TBoreholeGroup& group) {
    ReadGentityElement(xml.Child("gentity"), group);
    group.NODE = Referenced(scenario.Nodes(), xml, "parent_node");
    ReadCanvasPosition(xml, group);
    xml.ReadIfPresent("pump_capacity", group.PUMP_CAPACITY);
    xml.ReadIfPresent("spec_energy", group.SPEC_ENERGY);
    xml.ReadIfPresent("activation_cost", group.ACTIVATION_COST);
    xml.ReadIfPresent("unit_pump_cost", group.UNIT_PUMP_COST);
    xml.ReadIfPresent("threshold_lo", group.THRESHOLD_LO);
    xml.ReadIfPresent("threshold_up", group.THRESHOLD_UP);
}

// The element a target refers to is looked up in the list its category names; none for an unknown
// category.
TGentity* ReferenceByCategory(const TNetScenario& scenario, TTargetCategory category, std::int32_t id) {
    switch (category) {
    case TTargetCategory::Irrigation:
    case TTargetCategory::WaterSupply:
        return FindById(scenario.Nodes(), id);
    case TTargetCategory::MinFlow:
    case TTargetCategory::MaxFlow:
    case TTargetCategory::ConstFlow:
        return FindById(scenario.Conduits(), id);
    case TTargetCategory::MinVolume:
    case TTargetCategory::MaxVolume:
    case TTargetCategory::NoSpill:
        return FindById(scenario.Reservoirs(), id);
    case TTargetCategory::PowerGeneration:
        return FindById(scenario.Turbines(), id);
    }
    return nullptr;
}

// Values of year 0 (below 1) form the pattern; the others the year-specific rows, a new row whenever
// the year changes. A value without a year belongs to a row whose year is missing.
void ReadTargetValues(const TXMLElement& xml, TTarget& target) {
    for (const TXMLElement& value : xml.List("curve_target")) {
        const bool hasYear = value.HasContent("year");
        const std::int32_t year = hasYear ? value.Integer("year") : kMissingInteger;
        const double number = value.RealOrMissing("val");
        if (hasYear && year < 1) {
            target.PatternValues.push_back(number);
            continue;
        }
        if (target.curve_target.empty() || target.curve_target.back().YEAR != year)
            target.curve_target.push_back({.YEAR = year, .Values = {}});
        target.curve_target.back().Values.push_back(number);
    }
}

void ReadTarget(TMorvaneScenario& scenario, const TXMLElement& xml, TTarget& target) {
    target.SetID(xml.Integer("id"));
    if (xml.HasContent("name"))
        target.SetNAME(xml.Text("name"));
    xml.ReadIfPresent("x_canvas", target.X_CANVAS);
    xml.ReadIfPresent("y_canvas", target.Y_CANVAS);
    xml.ReadIfPresent("label_x", target.LABEL_X);
    xml.ReadIfPresent("label_y", target.LABEL_Y);
    target.RETURN_NODE = Referenced(scenario.Nodes(), xml, "return_node");
    xml.ReadIfPresent("return_ratio", target.RETURN_RATIO);
    if (xml.HasContent("category"))
        target.CATEGORY = static_cast<TTargetCategory>(xml.Code("category"));
    xml.ReadIfPresent("priority", target.PRIORITY);
    xml.ReadIfPresent("active", target.ACTIVE);
    xml.ReadIfPresent("weight", target.WEIGHT);
    xml.ReadIfPresent("failure", target.FAILURE);
    xml.ReadIfPresent("use_const_val", target.USE_CONST_VAL);
    xml.ReadIfPresent("const_data_val", target.CONST_DATA_VAL);
    xml.ReadIfPresent("descr", target.DESCR);
    xml.ReadIfPresent("vis_show_text_name", target.vis_show_text_name);
    if (xml.HasContent("ref"))
        target.REF = ReferenceByCategory(scenario, target.CATEGORY, xml.Integer("ref"));
    ReadTargetValues(xml, target);
}

TNet* ReferencedEntity(const TNetScenario& scenario, const TXMLElement& xml) {
    TNet* entity = FindById(scenario.Entities(), xml.Integer("ref_gentity"));
    if (!entity)
        throw EScenarioFileError(platform::tr("Objective function could not connect to geographical entity"));
    return entity;
}

TNet* ReferencedTarget(const TNetScenario& scenario, const TXMLElement& xml) {
    TNet* target = FindById(scenario.Targets(), xml.Integer("ref_target"));
    if (!target)
        throw EScenarioFileError(platform::tr("Objective function could not connect to target"));
    return target;
}

void ReadNameAndDescription(const TXMLElement& xml, TNet& item, std::string& description) {
    item.SetID(xml.Integer("id"));
    if (xml.HasContent("name"))
        item.SetNAME(xml.Text("name"));
    xml.ReadIfPresent("descr", description);
}

// The function comes with one objective function, which the first element fills.
void ReadMultiObjectiveFunction(TMorvaneScenario& scenario, const TXMLElement& xml,
                                TMultiObjectiveFunction& function) {
    ReadNameAndDescription(xml, function, function.DESCR);
    bool first = true;
    for (const TXMLElement& objectiveXml : xml.List("objective_function")) {
        TObjectiveFunction* objective =
            first ? function.GetObjectiveFunction(0) : function.AddObjectiveFunction();
        first = false;
        for (const TXMLElement& criterionXml : objectiveXml.List("of_criteria")) {
            const std::uint8_t type = criterionXml.Code("criteriontype");
            TNet* reference = nullptr;
            if (criterionXml.HasContent("ref_gentity"))
                reference = ReferencedEntity(scenario, criterionXml);
            else if (criterionXml.HasContent("ref_target"))
                reference = ReferencedTarget(scenario, criterionXml);
            const double weight = criterionXml.RealOrMissing("weight");
            objective->AddCriterion(type, reference, weight)->Number = criterionXml.Integer("num");
        }
    }
}

void ReadControlVariablesSet(TMorvaneScenario& scenario, const TXMLElement& xml, TControlVariablesSet& set) {
    ReadNameAndDescription(xml, set, set.DESCR);
    for (const TXMLElement& variableXml : xml.List("control_var")) {
        auto* variable = new TControlVariable(&set);
        set.Add(variable);
        variable->Type = variableXml.Code("contr_var_type");
        variable->Distribution = variableXml.Code("distribution");
        if (variableXml.HasContent("ref_gentity"))
            variable->Reference = ReferencedEntity(scenario, variableXml);
        if (variableXml.HasContent("ref_target"))
            variable->Reference = ReferencedTarget(scenario, variableXml);
        variable->Minimum = variableXml.RealOrMissing("minval");
        variable->Maximum = variableXml.RealOrMissing("maxval");
        variable->Number = variableXml.Integer("num");
    }
}

// Creates one item per element of the list, in document order, and reads it.
template <typename T, typename Read>
void ReadList(TMorvaneScenario& scenario, const TXMLElement& xml, const char* name, Read read) {
    for (const TXMLElement& element : xml.List(name))
        read(scenario, element, *new T(scenario));
}

void ReadNodes(TMorvaneScenario&, const TXMLElement& xml, TNode& node) {
    ReadNodeElement(xml.Child("node"), node);
}

[[noreturn]] void DocumentError(const char* pattern, const std::string& argument) {
    throw EScenarioFileError(platform::formatText(platform::tr(pattern), argument));
}

} // namespace

TXMLElement TScenarioDocument::Scenario() const {
    return TXMLElement(Document.document_element(), DecimalSeparator);
}

std::unique_ptr<TScenarioDocument> LoadScenarioDocument(const std::string& fileName) {
    auto document = std::make_unique<TScenarioDocument>();
    // Line ends inside texts stay as written, so that a document reads back into what wrote it.
    const pugi::xml_parse_result parsed =
        document->Document.load_file(fileName.c_str(), pugi::parse_default & ~pugi::parse_eol);
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error)
        DocumentError("The scenario document '%s' cannot be opened", fileName);
    if (!parsed)
        throw EScenarioFileError(platform::formatText(
            platform::tr("The scenario document is not well-formed XML: %s (at byte %d)"),
            std::string(parsed.description()), static_cast<std::int64_t>(parsed.offset)));
    const pugi::xml_node root = document->Document.document_element();
    if (std::string_view(root.name()) != "scenario")
        DocumentError("The document is not a scenario document: its document element is '%s'", root.name());
    // Reals are read with the separator they were written with, whatever the system's is now.
    const std::string declared = root.child("Decimalseparator").child_value();
    document->DecimalSeparator = declared.empty() ? platform::currentDecimalSeparator() : declared.front();
    if (!IsUsableDecimalSeparator(document->DecimalSeparator))
        DocumentError("The decimal separator for real values ('%s') declared in the scenario document cannot "
                      "separate the digits of a number",
                      declared);
    return document;
}

void ReadScenarioXml(TMorvaneScenario& scenario, const std::string& fileName) {
    const std::unique_ptr<TScenarioDocument> document = LoadScenarioDocument(fileName);
    const TXMLElement xml = document->Scenario();
    ReadSettings(scenario, xml);
    ReadList<TJunction>(scenario, xml, "junction", ReadNodes);
    ReadList<TWaterTreatmentPlant>(scenario, xml, "wtp", ReadNodes);
    ReadList<TRiverNode>(scenario, xml, "river_node", ReadNodes);
    ReadReservoirs(scenario, xml);
    ReadList<TRiver>(scenario, xml, "river_segment", ReadRiver);
    ReadList<TTurbine>(scenario, xml, "turbine", ReadTurbine);
    ReadList<TPump>(scenario, xml, "pump", ReadPump);
    ReadList<TAqueduct>(scenario, xml, "aqueduct", ReadAqueduct);
    ReadList<TInflow>(scenario, xml, "inflow", ReadInflow);
    ReadList<TBoreholeGroup>(scenario, xml, "borehole_group", ReadBoreholeGroup);
    ReadList<TTarget>(scenario, xml, "target", ReadTarget);
    ReadList<TMultiObjectiveFunction>(scenario, xml, "multiobjective_function", ReadMultiObjectiveFunction);
    ReadList<TControlVariablesSet>(scenario, xml, "control_var_sets", ReadControlVariablesSet);
}

} // namespace scenariofile
