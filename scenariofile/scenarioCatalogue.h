#pragma once

#include "scenariofile/xmlField.h"

namespace model {
class TAqueduct;
class TAqueductStructure;
class TBoreholeGroup;
class TConduit;
class TControlVariablesSet;
class TGPoint;
class TInflow;
class TMorvaneScenario;
class TMultiObjectiveFunction;
class TNet;
class TNetGentity;
class TNode;
class TPump;
class TReservoir;
class TTarget;
class TTurbine;
struct TCanvasPoint;
struct TLeakageRecord;
} // namespace model

// The element catalogue of the scenario document: the names of its elements, the kind that encodes
// each value, and the write order. The writer and the reader both go through it, so that a name and
// its encoding are spelled once; what does not fit a field table (rows that are grouped or
// renumbered, references resolved late) the writer and reader spell out with the names given here.
namespace scenariofile {

inline constexpr const char* kScenarioElement = "scenario";
// The first child of "scenario", always written; the loading reads it before anything else.
inline constexpr const char* kDecimalSeparatorElement = "Decimalseparator";

// The settings of "scenario"; "parent" is read but never written.
extern const TXMLFields<model::TMorvaneScenario> kSettingsFields;

// The parts that several elements share, each an element of its own.
inline constexpr const char* kGentityPart = "gentity";
inline constexpr const char* kNodePart = "node";
inline constexpr const char* kConduitPart = "conduit";
inline constexpr const char* kAqueductStructurePart = "aqueduct_structure";
inline constexpr const char* kEnergyTransformatorPart = "energy_transformator";

extern const TXMLFields<model::TNetGentity> kGentityFields;
// The position of a point element: a node's, an inflow's or a borehole group's.
extern const TXMLFields<model::TGPoint> kCanvasFields;
// A node's fields after its position.
extern const TXMLFields<model::TNode> kNodeFields;
extern const TXMLFields<model::TConduit> kConduitFields;
// One "vis_nodes" row per vertex of the drawn line, after the conduit's fields.
inline constexpr const char* kVisNodesRow = "vis_nodes";
extern const TXMLFields<model::TCanvasPoint> kVisNodeFields;
// Before its dated discharge-capacity curves.
extern const TXMLFields<model::TAqueductStructure> kAqueductStructureFields;

// A dated curve is written one element per point, each repeating its curve's date.
struct TDatedCurveElement {
    const char* Element;
    const char* Date;
    const char* Head = "head";
    const char* Value = "val";
};
inline constexpr TDatedCurveElement kDischargeCapacityCurves{.Element = "discharge_capacity",
                                                             .Date = "date_dc"};
inline constexpr TDatedCurveElement kPsiCurves{.Element = "psi_curve", .Date = "date_psi"};

// The lists of "scenario".
inline constexpr const char* kRiverSegmentList = "river_segment";
inline constexpr const char* kTurbineList = "turbine";
inline constexpr const char* kPumpList = "pump";
inline constexpr const char* kAqueductList = "aqueduct";
inline constexpr const char* kJunctionList = "junction";
inline constexpr const char* kWtpList = "wtp";
inline constexpr const char* kRiverNodeList = "river_node";
inline constexpr const char* kReservoirList = "reservoir";
inline constexpr const char* kInflowList = "inflow";
inline constexpr const char* kBoreholeGroupList = "borehole_group";
inline constexpr const char* kTargetList = "target";
inline constexpr const char* kMultiObjectiveFunctionList = "multiobjective_function";
inline constexpr const char* kControlVarSetsList = "control_var_sets";

extern const TXMLFields<model::TTurbine> kTurbineFields;
extern const TXMLFields<model::TPump> kPumpFields;
extern const TXMLFields<model::TAqueduct> kAqueductFields;
// The dated leakage rows of an aqueduct; a river writes its coefficient as one row of date 0.
inline constexpr const char* kLeakageConduitRow = "leakage_conduit";
inline constexpr const char* kLeakageConduitValue = "val";
extern const TXMLFields<model::TLeakageRecord> kLeakageConduitFields;

// A reservoir's fields after its node part: the rule type and the series ids, then "spill_node",
// then the sub-catchment area and the levels, then its rows.
extern const TXMLFields<model::TReservoir> kReservoirRuleAndSeriesFields;
inline constexpr const char* kSpillNodeElement = "spill_node";
extern const TXMLFields<model::TReservoir> kReservoirAreaAndLevelFields;

// The rows of a reservoir, each named with its children in write order. Their "num" numbers the
// rows from 0.
inline constexpr struct {
    const char* Element = "reservoir_parameter";
    const char* Type = "type";
    const char* Number = "num";
    const char* Season = "season";
    const char* Year = "year";
    const char* A = "a";
    const char* B = "b";
} kReservoirParameterRow;
inline constexpr struct {
    const char* Element = "target_rule";
    const char* Number = "num";
    const char* Season = "season";
    const char* Year = "year";
    const char* Value = "val";
} kTargetRuleRow;
inline constexpr struct {
    const char* Element = "reservoir_leakage";
    const char* Number = "num";
    const char* A = "value_a";
    const char* B = "value_b";
    const char* C = "value_c";
    const char* D = "value_d";
    const char* Sigma = "value_sigma";
} kReservoirLeakageRow;
inline constexpr struct {
    const char* Element = "reservoir_hsvb";
    const char* Number = "num";
    const char* Level = "h";
    const char* Surface = "s";
    const char* Volume = "v";
} kReservoirHsvbRow;

// An inflow and a borehole group write their position before their node; the reading resolves the
// node first.
extern const TXMLField<model::TInflow> kInflowParentNode;
extern const TXMLFields<model::TInflow> kInflowFields;
extern const TXMLField<model::TBoreholeGroup> kBoreholeGroupParentNode;
extern const TXMLFields<model::TBoreholeGroup> kBoreholeGroupFields;

// The id and name that targets and sets begin with.
extern const TXMLFields<model::TNet> kNamedItemFields;
// A target's "ref" follows its name in the document; the reading resolves it after the category.
inline constexpr const char* kTargetReference = "ref";
extern const TXMLFields<model::TTarget> kTargetFields;
// One row per target value; "num" is its position from 1.
inline constexpr struct {
    const char* Element = "curve_target";
    const char* Year = "year";
    const char* Number = "num";
    const char* Value = "val";
} kCurveTargetRow;

extern const TXMLFields<model::TMultiObjectiveFunction> kMultiObjectiveFunctionFields;
inline constexpr const char* kObjectiveFunctionRow = "objective_function";
inline constexpr struct {
    const char* Element = "of_criteria";
    const char* Number = "num";
    const char* Type = "criteriontype";
    const char* Weight = "weight";
} kCriterionRow;
extern const TXMLFields<model::TControlVariablesSet> kControlVariablesSetFields;
inline constexpr struct {
    const char* Element = "control_var";
    const char* Number = "num";
    const char* Type = "contr_var_type";
    const char* Distribution = "distribution";
    const char* Maximum = "maxval";
    const char* Minimum = "minval";
} kControlVariableRow;
// The reference of a criterion or a control variable names a network element or a target.
inline constexpr const char* kEntityReference = "ref_gentity";
inline constexpr const char* kTargetItemReference = "ref_target";

} // namespace scenariofile
