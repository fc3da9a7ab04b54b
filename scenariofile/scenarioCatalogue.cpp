#include "scenariofile/scenarioCatalogue.h"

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
#include "scenariofile/xmlFieldKinds.h"
#include "scenariofile/xmlValues.h"

namespace scenariofile {

using namespace fieldkinds;
using namespace model;

namespace {

// The animation's discharge units 0, 1, 2 are stored as 1, 2, 3.
struct AnimUnitCodec {
    static void Write(const TXMLWriter& xml, const char* name, std::uint8_t unit) {
        xml.Integer(name, AnimUnitToFileCode(unit));
    }
    static std::uint8_t Read(const TXMLElement& xml, const char* name) {
        const std::int32_t code = xml.Integer(name);
        if (code < 1 || code > 3)
            xml.OutOfRange(name, code);
        return FileCodeToAnimUnit(code);
    }
};

} // namespace

const TXMLFields<TMorvaneScenario> kSettingsFields = {
    RequiredInteger("id", &TMorvaneScenario::id),
    // The version this scenario derives from: known to the reading, never written.
    Unwritten(Integer("parent", &TMorvaneScenario::parent)),
    TrimmedText("short_descr", &TMorvaneScenario::short_descr, &TMorvaneScenario::SetScenarioName),
    TrimmedText("descr", &TMorvaneScenario::descr),
    Text("last_user", &TMorvaneScenario::last_user),
    DateTime("last_date", &TMorvaneScenario::last_date),
    Text("report", &TMorvaneScenario::report),
    Date("sim_start_date", &TMorvaneScenario::sim_start_date, &TMorvaneScenario::SetStartDate),
    Date("sim_end_date", &TMorvaneScenario::sim_end_date, &TMorvaneScenario::SetEndDate),
    Integer("nr_hydr_scenarios", &TMorvaneScenario::nr_hydr_scenarios,
            &TMorvaneScenario::SetHydroScenarioCount),
    Boolean("actual_discharge_capacity", &TMorvaneScenario::actual_discharge_capacity),
    Boolean("common_bh_threshold", &TMorvaneScenario::common_bh_threshold),
    Real("bh_lo_threshold", &TMorvaneScenario::bh_lo_threshold),
    Real("bh_up_threshold", &TMorvaneScenario::bh_up_threshold),
    Integer("seasons", &TMorvaneScenario::seasons),
    Date("wet_season_start_date", &TMorvaneScenario::wet_season_start_date),
    Date("dry_season_start_date", &TMorvaneScenario::dry_season_start_date),
    ReadTheOtherWayRound(Boolean("calc_bh_threshold", &TMorvaneScenario::calc_bh_threshold),
                         Boolean("calc_a_and_b_coeff", &TMorvaneScenario::calc_a_and_b_coeff)),
    Integer("opt_maxn", &TMorvaneScenario::opt_maxn),
    Integer("opt_population", &TMorvaneScenario::opt_population),
    Real("opt_convergence", &TMorvaneScenario::opt_convergence),
    Field<AnimUnitCodec>("anim_discharge_unit", TPresence::Optional, &TMorvaneScenario::anim_discharge_unit),
    Integer("nr_steps_rules", &TMorvaneScenario::nr_steps_rules),
    Integer("lambda", &TMorvaneScenario::lambda),
    Integer("param_p", &TMorvaneScenario::param_p),
    Real("price_buy_day_energy", &TMorvaneScenario::price_buy_day_energy),
    Real("price_buy_night_energy", &TMorvaneScenario::price_buy_night_energy),
    Real("price_sell_day_energy", &TMorvaneScenario::price_sell_day_energy),
    Real("price_sell_night_energy", &TMorvaneScenario::price_sell_night_energy),
    Real("price_sell_water", &TMorvaneScenario::price_sell_water),
};

const TXMLFields<TNetGentity> kGentityFields = {
    Field<KeyCodec>("id", TPresence::Required, &TNetGentity::ID, &TNetGentity::SetID),
    Integer("label_x", &TNetGentity::LABEL_X),
    Integer("label_y", &TNetGentity::LABEL_Y),
    Text("name", &TNetGentity::NAME, &TNetGentity::SetNAME),
    TrimmedText("descr", &TNetGentity::DESCR),
    Boolean("vis_show_text_name", &TNetGentity::vis_show_text_name),
};

const TXMLFields<TGPoint> kCanvasFields = {
    Integer("x_canvas", &TGPoint::X_CANVAS, &TGPoint::SetCanvasX),
    Integer("y_canvas", &TGPoint::Y_CANVAS, &TGPoint::SetCanvasY),
};

const TXMLFields<TNode> kNodeFields = {
    Boolean("allow_downstream_flow", &TNode::ALLOW_DOWNSTREAM_FLOW),
};

const TXMLFields<TConduit> kConduitFields = {
    RequiredReference("node_up", &TConduit::NODE_UP, &TNetScenario::Nodes),
    RequiredReference("node_down", &TConduit::NODE_DOWN, &TNetScenario::Nodes),
    Real("inletlevel", &TConduit::INLETLEVEL),
    Real("outletlevel", &TConduit::OUTLETLEVEL),
    Boolean("outlet_var", &TConduit::OUTLET_VAR),
    Integer("vis_name_label_segment", &TConduit::vis_name_label_segment),
    Boolean("vis_virtual_element", &TConduit::vis_virtual_element),
};

const TXMLFields<TCanvasPoint> kVisNodeFields = {
    RequiredInteger("X", &TCanvasPoint::X),
    RequiredInteger("Y", &TCanvasPoint::Y),
};

const TXMLFields<TAqueductStructure> kAqueductStructureFields = {
    // The first of a pair finds its partner not yet read; the second pairs both.
    Reference("reverse_aq", &TAqueductStructure::PairedStructure, &TAqueductStructure::SetPairedStructure,
              &TNetScenario::AqueductStructures),
    Real("activation_cost", &TAqueductStructure::ACTIVATION_COST),
    Real("decrease_coeff", &TAqueductStructure::DECREASE_COEFF),
};

const TXMLFields<TTurbine> kTurbineFields = {
    Real("firm_profit", &TTurbine::FIRM_PROFIT), Real("second_profit", &TTurbine::SECOND_PROFIT),
    Real("param_e", &TTurbine::PARAM_E),         Real("inst_capacity", &TTurbine::INST_CAPACITY),
    Integer("units", &TTurbine::UNITS),
};

const TXMLFields<TPump> kPumpFields = {
    Boolean("booster", &TPump::BOOSTER),
    Real("unit_pump_cost", &TPump::UNIT_PUMP_COST),
};

const TXMLFields<TAqueduct> kAqueductFields = {
    Real("unit_water_cost", &TAqueduct::UNIT_WATER_COST),
};

const TXMLFields<TLeakageRecord> kLeakageConduitFields = {
    RequiredDate("date_leak", &TLeakageRecord::DATE_LEAK),
    RowReal(kLeakageConduitValue, &TLeakageRecord::VAL),
};

const TXMLFields<TReservoir> kReservoirRuleAndSeriesFields = {
    Code("oper_rule_type", &TReservoir::OPER_RULE_TYPE),
    SeriesId("runoff", &TReservoir::runoff),
    SeriesId("rain", &TReservoir::rain),
    SeriesId("evaporation", &TReservoir::evaporation),
    // The reading never looked at the historic series' ids.
    Unread(SeriesId("runoff_hist", &TReservoir::runoff_hist)),
    Unread(SeriesId("rain_hist", &TReservoir::rain_hist)),
    Unread(SeriesId("evaporation_hist", &TReservoir::evaporation_hist)),
};

const TXMLFields<TReservoir> kReservoirAreaAndLevelFields = {
    Real("subcarea", &TReservoir::SUBCAREA),
    Real("min_level", &TReservoir::MIN_LEVEL, &TReservoir::SetMIN_LEVEL),
    Real("max_level", &TReservoir::MAX_LEVEL, &TReservoir::SetMAX_LEVEL),
    Real("init_level", &TReservoir::INIT_LEVEL, &TReservoir::SetINIT_LEVEL),
};

const TXMLField<TInflow> kInflowParentNode =
    RequiredReference("parent_node", &TInflow::NODE, &TNetScenario::Nodes);

const TXMLFields<TInflow> kInflowFields = {
    SeriesId("ts", &TInflow::TS),
};

const TXMLField<TBoreholeGroup> kBoreholeGroupParentNode =
    RequiredReference("parent_node", &TBoreholeGroup::NODE, &TNetScenario::Nodes);

const TXMLFields<TBoreholeGroup> kBoreholeGroupFields = {
    Real("pump_capacity", &TBoreholeGroup::PUMP_CAPACITY),
    Real("spec_energy", &TBoreholeGroup::SPEC_ENERGY),
    Real("activation_cost", &TBoreholeGroup::ACTIVATION_COST),
    Real("unit_pump_cost", &TBoreholeGroup::UNIT_PUMP_COST),
    Real("threshold_lo", &TBoreholeGroup::THRESHOLD_LO),
    Real("threshold_up", &TBoreholeGroup::THRESHOLD_UP),
};

const TXMLFields<TNet> kNamedItemFields = {
    RequiredInteger("id", &TNet::ID, &TNet::SetID),
    TrimmedText("name", &TNet::NAME, &TNet::SetNAME),
};

const TXMLFields<TTarget> kTargetFields = {
    Integer("x_canvas", &TTarget::X_CANVAS),
    Integer("y_canvas", &TTarget::Y_CANVAS),
    Integer("label_x", &TTarget::LABEL_X),
    Integer("label_y", &TTarget::LABEL_Y),
    Reference("return_node", &TTarget::RETURN_NODE, &TNetScenario::Nodes),
    Real("return_ratio", &TTarget::RETURN_RATIO),
    Code(
        "category", [](const TTarget& target) { return static_cast<std::int64_t>(target.CATEGORY); },
        [](TTarget& target, std::uint8_t code) { target.CATEGORY = static_cast<TTargetCategory>(code); }),
    Integer("priority", &TTarget::PRIORITY),
    Boolean("active", &TTarget::ACTIVE),
    Real("weight", &TTarget::WEIGHT),
    Real("failure", &TTarget::FAILURE),
    Boolean("use_const_val", &TTarget::USE_CONST_VAL),
    Real("const_data_val", &TTarget::CONST_DATA_VAL),
    TrimmedText("descr", &TTarget::DESCR),
    Boolean("vis_show_text_name", &TTarget::vis_show_text_name),
};

const TXMLFields<TMultiObjectiveFunction> kMultiObjectiveFunctionFields = {
    TrimmedText("descr", &TMultiObjectiveFunction::DESCR),
};

const TXMLFields<TControlVariablesSet> kControlVariablesSetFields = {
    TrimmedText("descr", &TControlVariablesSet::DESCR),
};

} // namespace scenariofile
