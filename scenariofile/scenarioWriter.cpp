#include "scenariofile/scenarioWriter.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/mvTSeries.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/session/morvaneScenario.h"
#include "platform/numberText.h"
#include "scenariofile/xmlValues.h"

#include <cmath>
#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace scenariofile {

namespace {

using namespace model;

// Appends the children of one element, each value in the encoding of its kind.
class XmlWriter {
public:
    XmlWriter(pugi::xml_node node, char decimalSeparator)
        : node_(node), decimalSeparator_(decimalSeparator) {}

    XmlWriter Element(const char* name) { return XmlWriter(node_.append_child(name), decimalSeparator_); }

    void Integer(const char* name, std::int64_t value) {
        if (value > kMissingInteger)
            Value(name, platform::formatInteger(value));
    }
    // Values that could not be read back (NaN, infinities) are left out like missing ones.
    void Real(const char* name, double value) {
        if (value > kMissingValue && std::isfinite(value))
            Value(name, platform::formatGeneral(value, decimalSeparator_));
    }
    void Boolean(const char* name, bool value) { Value(name, FormatXmlBoolean(value)); }
    void Text(const char* name, const std::string& text) {
        if (!TrimXmlText(text).empty())
            Value(name, text);
    }
    void TrimmedText(const char* name, const std::string& text) { Text(name, TrimXmlText(text)); }
    void Date(const char* name, TDateTime date) {
        if (date >= 0)
            Value(name, FormatXmlDate(date));
    }
    void DateTime(const char* name, TDateTime date) {
        if (date >= 0)
            Value(name, FormatXmlDateTime(date));
    }
    void Id(const char* name, const TNet* item) {
        if (item)
            Integer(name, item->ID());
    }
    void Value(const char* name, const std::string& text) {
        node_.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
    }

private:
    pugi::xml_node node_;
    char decimalSeparator_;
};

void WriteGentity(XmlWriter parent, const TNetGentity& entity) {
    XmlWriter xml = parent.Element("gentity");
    xml.Value("id", platform::formatInteger(entity.ID()));
    xml.Integer("label_x", entity.LABEL_X);
    xml.Integer("label_y", entity.LABEL_Y);
    xml.Text("name", entity.NAME());
    xml.TrimmedText("descr", entity.DESCR);
    xml.Boolean("vis_show_text_name", entity.vis_show_text_name);
}

void WriteNode(XmlWriter parent, const TNode& node) {
    XmlWriter xml = parent.Element("node");
    WriteGentity(xml, node);
    xml.Integer("x_canvas", node.X_CANVAS);
    xml.Integer("y_canvas", node.Y_CANVAS);
    xml.Boolean("allow_downstream_flow", node.ALLOW_DOWNSTREAM_FLOW);
}

void WriteConduit(XmlWriter parent, const TConduit& conduit) {
    XmlWriter xml = parent.Element("conduit");
    WriteGentity(xml, conduit);
    xml.Id("node_up", conduit.NODE_UP);
    xml.Id("node_down", conduit.NODE_DOWN);
    xml.Real("inletlevel", conduit.INLETLEVEL);
    xml.Real("outletlevel", conduit.OUTLETLEVEL);
    xml.Boolean("outlet_var", conduit.OUTLET_VAR);
    xml.Integer("vis_name_label_segment", conduit.vis_name_label_segment);
    xml.Boolean("vis_virtual_element", conduit.vis_virtual_element);
    for (const TCanvasPoint& point : conduit.vis_nodes) {
        XmlWriter vertex = xml.Element("vis_nodes");
        vertex.Integer("X", point.X);
        vertex.Integer("Y", point.Y);
    }
}

// One element per point of every dated curve, each repeating its curve's date.
void WriteDatedCurves(XmlWriter xml, const std::vector<TDatedCurve>& curves, const char* element,
                      const char* dateName) {
    for (const TDatedCurve& curve : curves)
        for (std::size_t i = 0; i < curve.HEAD.size() || i < curve.VAL.size(); ++i) {
            XmlWriter point = xml.Element(element);
            point.Date(dateName, curve.Date);
            point.Real("head", i < curve.HEAD.size() ? curve.HEAD[i] : kMissingValue);
            point.Real("val", i < curve.VAL.size() ? curve.VAL[i] : kMissingValue);
        }
}

void WriteAqueductStructure(XmlWriter parent, const TAqueductStructure& structure) {
    XmlWriter xml = parent.Element("aqueduct_structure");
    WriteConduit(xml, structure);
    xml.Id("reverse_aq", structure.PairedStructure());
    xml.Real("activation_cost", structure.ACTIVATION_COST);
    xml.Real("decrease_coeff", structure.DECREASE_COEFF);
    WriteDatedCurves(xml, structure.discharge_capacity, "discharge_capacity", "date_dc");
}

void WriteEnergyTransformator(XmlWriter parent, const TETrans& unit) {
    XmlWriter xml = parent.Element("energy_transformator");
    WriteAqueductStructure(xml, unit);
    WriteDatedCurves(xml, unit.psi_curve, "psi_curve", "date_psi");
}

void WriteSettings(XmlWriter xml, const TMorvaneScenario& scenario, char decimalSeparator) {
    xml.Value("Decimalseparator", std::string(1, decimalSeparator));
    xml.Integer("id", scenario.id);
    xml.TrimmedText("short_descr", scenario.short_descr);
    xml.TrimmedText("descr", scenario.descr);
    xml.Text("last_user", scenario.last_user);
    xml.DateTime("last_date", scenario.last_date);
    xml.Text("report", scenario.report);
    xml.Date("sim_start_date", scenario.sim_start_date());
    xml.Date("sim_end_date", scenario.sim_end_date());
    xml.Integer("nr_hydr_scenarios", scenario.nr_hydr_scenarios());
    xml.Boolean("actual_discharge_capacity", scenario.actual_discharge_capacity);
    xml.Boolean("common_bh_threshold", scenario.common_bh_threshold);
    xml.Real("bh_lo_threshold", scenario.bh_lo_threshold);
    xml.Real("bh_up_threshold", scenario.bh_up_threshold);
    xml.Integer("seasons", scenario.seasons);
    xml.Date("wet_season_start_date", scenario.wet_season_start_date);
    xml.Date("dry_season_start_date", scenario.dry_season_start_date);
    xml.Boolean("calc_bh_threshold", scenario.calc_bh_threshold);
    xml.Boolean("calc_a_and_b_coeff", scenario.calc_a_and_b_coeff);
    xml.Integer("opt_maxn", scenario.opt_maxn);
    xml.Integer("opt_population", scenario.opt_population);
    xml.Real("opt_convergence", scenario.opt_convergence);
    xml.Integer("anim_discharge_unit", AnimUnitToFileCode(scenario.anim_discharge_unit));
    xml.Integer("nr_steps_rules", scenario.nr_steps_rules);
    xml.Integer("lambda", scenario.lambda);
    xml.Integer("param_p", scenario.param_p);
    xml.Real("price_buy_day_energy", scenario.price_buy_day_energy);
    xml.Real("price_buy_night_energy", scenario.price_buy_night_energy);
    xml.Real("price_sell_day_energy", scenario.price_sell_day_energy);
    xml.Real("price_sell_night_energy", scenario.price_sell_night_energy);
    xml.Real("price_sell_water", scenario.price_sell_water);
}

// The infiltration takes part in the step programs: one leakage row of date 0 when there is any.
void WriteRiver(XmlWriter xml, const TRiver& river) {
    WriteConduit(xml, river);
    if (river.LeakageCoefficient == 0)
        return;
    XmlWriter leakage = xml.Element("leakage_conduit");
    leakage.Date("date_leak", 0);
    leakage.Real("val", river.LeakageCoefficient);
}

void WriteTurbine(XmlWriter xml, const TTurbine& turbine) {
    WriteEnergyTransformator(xml, turbine);
    xml.Real("firm_profit", turbine.FIRM_PROFIT);
    xml.Real("second_profit", turbine.SECOND_PROFIT);
    xml.Real("param_e", turbine.PARAM_E);
    xml.Real("inst_capacity", turbine.INST_CAPACITY);
    xml.Integer("units", turbine.UNITS);
}

void WritePump(XmlWriter xml, const TPump& pump) {
    WriteEnergyTransformator(xml, pump);
    xml.Boolean("booster", pump.BOOSTER);
    xml.Real("unit_pump_cost", pump.UNIT_PUMP_COST);
}

void WriteAqueduct(XmlWriter xml, const TAqueduct& aqueduct) {
    WriteAqueductStructure(xml, aqueduct);
    xml.Real("unit_water_cost", aqueduct.UNIT_WATER_COST);
    if (!aqueduct.hasLeakage())
        return;
    for (const TLeakageRecord& row : aqueduct.leakage_conduit) {
        XmlWriter leakage = xml.Element("leakage_conduit");
        leakage.Date("date_leak", row.DATE_LEAK);
        leakage.Real("val", row.VAL);
    }
}

void WriteSeriesId(XmlWriter xml, const char* name, const TMvTSeries* series) {
    if (series)
        xml.Integer(name, series->ID());
}

void WriteRuleParameters(XmlWriter xml, int type, int number, const TSeasonRuleParameters& seasons) {
    for (int season = 0; season < 2; ++season) {
        XmlWriter row = xml.Element("reservoir_parameter");
        row.Integer("type", type);
        row.Integer("num", number);
        row.Integer("season", season);
        row.Integer("year", 0);
        row.Real("a", seasons[static_cast<std::size_t>(season)].A);
        row.Real("b", seasons[static_cast<std::size_t>(season)].B);
    }
}

void WriteReservoir(XmlWriter xml, const TReservoir& reservoir) {
    WriteNode(xml, reservoir);
    xml.Integer("oper_rule_type", reservoir.OPER_RULE_TYPE);
    WriteSeriesId(xml, "runoff", reservoir.runoff());
    WriteSeriesId(xml, "rain", reservoir.rain());
    WriteSeriesId(xml, "evaporation", reservoir.evaporation());
    WriteSeriesId(xml, "runoff_hist", reservoir.runoff_hist());
    WriteSeriesId(xml, "rain_hist", reservoir.rain_hist());
    WriteSeriesId(xml, "evaporation_hist", reservoir.evaporation_hist());
    // The spill node takes part in the step programs, so a file without it would simulate differently.
    xml.Id("spill_node", reservoir.SPILL_NODE);
    xml.Real("subcarea", reservoir.SUBCAREA);
    xml.Real("min_level", reservoir.MIN_LEVEL());
    xml.Real("max_level", reservoir.MAX_LEVEL());
    xml.Real("init_level", reservoir.INIT_LEVEL());
    WriteRuleParameters(xml, 0, 0, reservoir.SeasonParameters);
    for (std::size_t k = 0; k < reservoir.OptimisationResults.size(); ++k)
        WriteRuleParameters(xml, 1, static_cast<int>(k), reservoir.OptimisationResults[k]);
    // The target volumes steer the target-volume rule in the step programs.
    for (int season = 0; season < 2; ++season) {
        XmlWriter row = xml.Element("target_rule");
        row.Integer("num", 0);
        row.Integer("season", season);
        row.Integer("year", 0);
        row.Real("val", reservoir.TargetVolumes[static_cast<std::size_t>(season)]);
    }
    for (std::size_t k = 0; k < reservoir.reservoir_leakage.size(); ++k) {
        const TLeakageRow& values = reservoir.reservoir_leakage[k];
        XmlWriter row = xml.Element("reservoir_leakage");
        row.Integer("num", static_cast<std::int64_t>(k));
        row.Real("value_a", values.a);
        row.Real("value_b", values.b);
        row.Real("value_c", values.c);
        row.Real("value_d", values.d);
        row.Real("value_sigma", values.sigma);
    }
    const THsvCurve& curve = reservoir.reservoir_hsvb;
    for (std::size_t k = 0; k < curve.H.size(); ++k) {
        XmlWriter point = xml.Element("reservoir_hsvb");
        point.Integer("num", static_cast<std::int64_t>(k));
        point.Real("h", curve.H[k]);
        point.Real("s", k < curve.S.size() ? curve.S[k] : kMissingValue);
        point.Real("v", k < curve.V.size() ? curve.V[k] : kMissingValue);
    }
}

void WriteInflow(XmlWriter xml, const TInflow& inflow) {
    WriteGentity(xml, inflow);
    xml.Integer("x_canvas", inflow.X_CANVAS);
    xml.Integer("y_canvas", inflow.Y_CANVAS);
    xml.Id("parent_node", inflow.NODE);
    WriteSeriesId(xml, "ts", inflow.TS());
}

void WriteBoreholeGroup(XmlWriter xml, const TBoreholeGroup& group) {
    WriteGentity(xml, group);
    xml.Integer("x_canvas", group.X_CANVAS);
    xml.Integer("y_canvas", group.Y_CANVAS);
    xml.Id("parent_node", group.NODE);
    xml.Real("pump_capacity", group.PUMP_CAPACITY);
    xml.Real("spec_energy", group.SPEC_ENERGY);
    xml.Real("activation_cost", group.ACTIVATION_COST);
    xml.Real("unit_pump_cost", group.UNIT_PUMP_COST);
    xml.Real("threshold_lo", group.THRESHOLD_LO);
    xml.Real("threshold_up", group.THRESHOLD_UP);
}

void WriteTargetValues(XmlWriter xml, std::int32_t year, const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        XmlWriter value = xml.Element("curve_target");
        value.Integer("year", year);
        value.Integer("num", static_cast<std::int64_t>(i + 1));
        value.Real("val", values[i]);
    }
}

void WriteTarget(XmlWriter xml, const TTarget& target) {
    xml.Integer("id", target.ID());
    xml.TrimmedText("name", target.NAME());
    xml.Id("ref", target.REF);
    xml.Integer("x_canvas", target.X_CANVAS);
    xml.Integer("y_canvas", target.Y_CANVAS);
    xml.Integer("label_x", target.LABEL_X);
    xml.Integer("label_y", target.LABEL_Y);
    xml.Id("return_node", target.RETURN_NODE);
    xml.Real("return_ratio", target.RETURN_RATIO);
    xml.Integer("category", static_cast<std::int64_t>(target.CATEGORY));
    xml.Integer("priority", target.PRIORITY);
    xml.Boolean("active", target.ACTIVE);
    xml.Real("weight", target.WEIGHT);
    xml.Real("failure", target.FAILURE);
    xml.Boolean("use_const_val", target.USE_CONST_VAL);
    xml.Real("const_data_val", target.CONST_DATA_VAL);
    xml.TrimmedText("descr", target.DESCR);
    xml.Boolean("vis_show_text_name", target.vis_show_text_name);
    WriteTargetValues(xml, 0, target.PatternValues);
    for (const TRecPeriod& row : target.curve_target)
        WriteTargetValues(xml, row.YEAR, row.Values);
}

// A reference to a network element or to a target; nothing for other references.
void WriteReference(XmlWriter xml, const TNet* reference) {
    if (dynamic_cast<const TGentity*>(reference))
        xml.Id("ref_gentity", reference);
    else if (dynamic_cast<const TTarget*>(reference))
        xml.Id("ref_target", reference);
}

void WriteMultiObjectiveFunction(XmlWriter xml, const TMultiObjectiveFunction& function) {
    xml.Integer("id", function.ID());
    xml.TrimmedText("name", function.NAME());
    xml.TrimmedText("descr", function.DESCR);
    for (int f = 0; f < function.Count(); ++f) {
        const TObjectiveFunction& objective = *function.GetObjectiveFunction(f);
        XmlWriter objectiveXml = xml.Element("objective_function");
        for (int c = 0; c < objective.Count(); ++c) {
            const TObjFktCriterion& criterion = *objective.GetCriterion(c);
            XmlWriter criterionXml = objectiveXml.Element("of_criteria");
            criterionXml.Integer("num", criterion.Number);
            criterionXml.Integer("criteriontype", criterion.Type);
            WriteReference(criterionXml, criterion.Reference);
            criterionXml.Real("weight", criterion.Weight);
        }
    }
}

void WriteControlVariablesSet(XmlWriter xml, const TControlVariablesSet& set) {
    xml.Integer("id", set.ID());
    xml.TrimmedText("name", set.NAME());
    xml.TrimmedText("descr", set.DESCR);
    for (int i = 0; i < set.Count(); ++i) {
        const TControlVariable& variable = *set.GetItem(i);
        XmlWriter variableXml = xml.Element("control_var");
        variableXml.Integer("num", variable.Number);
        variableXml.Integer("contr_var_type", variable.Type);
        variableXml.Integer("distribution", variable.Distribution);
        WriteReference(variableXml, variable.Reference);
        variableXml.Real("maxval", variable.Maximum);
        variableXml.Real("minval", variable.Minimum);
    }
}

template <typename List, typename Write>
void WriteList(XmlWriter xml, const char* name, const List& list, Write write) {
    for (const auto* item : list)
        write(xml.Element(name), *item);
}

} // namespace

void WriteScenarioXml(const TMorvaneScenario& scenario, std::ostream& stream) {
    const char decimalSeparator = platform::currentDecimalSeparator();
    pugi::xml_document document;
    XmlWriter xml(document.append_child("scenario"), decimalSeparator);
    WriteSettings(xml, scenario, decimalSeparator);
    WriteList(xml, "river_segment", scenario.Rivers(), WriteRiver);
    WriteList(xml, "turbine", scenario.Turbines(), WriteTurbine);
    WriteList(xml, "pump", scenario.Pumps(), WritePump);
    WriteList(xml, "aqueduct", scenario.Aqueducts(), WriteAqueduct);
    WriteList(xml, "junction", scenario.Junctions(),
              [](XmlWriter node, const TJunction& item) { WriteNode(node, item); });
    WriteList(xml, "wtp", scenario.WaterTreatmentPlants(),
              [](XmlWriter node, const TWaterTreatmentPlant& item) { WriteNode(node, item); });
    WriteList(xml, "river_node", scenario.RiverNodes(),
              [](XmlWriter node, const TRiverNode& item) { WriteNode(node, item); });
    WriteList(xml, "reservoir", scenario.Reservoirs(), WriteReservoir);
    WriteList(xml, "inflow", scenario.Inflows(), WriteInflow);
    WriteList(xml, "borehole_group", scenario.BoreholeGroups(), WriteBoreholeGroup);
    WriteList(xml, "target", scenario.Targets(), WriteTarget);
    WriteList(xml, "multiobjective_function", scenario.MultiObjectiveFunctions(),
              WriteMultiObjectiveFunction);
    WriteList(xml, "control_var_sets", scenario.ControlVariablesSets(), WriteControlVariablesSet);

    stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document.save(stream, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
}

} // namespace scenariofile
