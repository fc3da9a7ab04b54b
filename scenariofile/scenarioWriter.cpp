#include "scenariofile/scenarioWriter.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/session/morvaneScenario.h"
#include "platform/numberText.h"
#include "scenariofile/scenarioCatalogue.h"

#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace scenariofile {

namespace {

using namespace model;

void WriteGentity(const TXMLWriter& parent, const TNetGentity& entity) {
    WriteFields(parent.Element(kGentityPart), kGentityFields, entity);
}

void WriteNode(const TXMLWriter& parent, const TNode& node) {
    const TXMLWriter xml = parent.Element(kNodePart);
    WriteGentity(xml, node);
    WriteFields(xml, kCanvasFields, node);
    WriteFields(xml, kNodeFields, node);
}

void WriteConduit(const TXMLWriter& parent, const TConduit& conduit) {
    const TXMLWriter xml = parent.Element(kConduitPart);
    WriteGentity(xml, conduit);
    WriteFields(xml, kConduitFields, conduit);
    for (const TCanvasPoint& point : conduit.vis_nodes)
        WriteFields(xml.Element(kVisNodesRow), kVisNodeFields, point);
}

// One element per point of every dated curve, each repeating its curve's date.
void WriteDatedCurves(const TXMLWriter& xml, const TDatedCurveElement& names,
                      const std::vector<TDatedCurve>& curves) {
    for (const TDatedCurve& curve : curves)
        for (std::size_t i = 0; i < curve.HEAD.size() || i < curve.VAL.size(); ++i) {
            const TXMLWriter point = xml.Element(names.Element);
            point.Date(names.Date, curve.Date);
            point.Real(names.Head, i < curve.HEAD.size() ? curve.HEAD[i] : kMissingValue);
            point.Real(names.Value, i < curve.VAL.size() ? curve.VAL[i] : kMissingValue);
        }
}

void WriteAqueductStructure(const TXMLWriter& parent, const TAqueductStructure& structure) {
    const TXMLWriter xml = parent.Element(kAqueductStructurePart);
    WriteConduit(xml, structure);
    WriteFields(xml, kAqueductStructureFields, structure);
    WriteDatedCurves(xml, kDischargeCapacityCurves, structure.discharge_capacity);
}

void WriteEnergyTransformator(const TXMLWriter& parent, const TETrans& unit) {
    const TXMLWriter xml = parent.Element(kEnergyTransformatorPart);
    WriteAqueductStructure(xml, unit);
    WriteDatedCurves(xml, kPsiCurves, unit.psi_curve);
}

// The infiltration takes part in the step programs: one leakage row of date 0 when there is any.
void WriteRiver(const TXMLWriter& xml, const TRiver& river) {
    WriteConduit(xml, river);
    if (river.LeakageCoefficient == 0)
        return;
    WriteFields(xml.Element(kLeakageConduitRow), kLeakageConduitFields,
                TLeakageRecord{.DATE_LEAK = 0, .VAL = river.LeakageCoefficient});
}

void WriteTurbine(const TXMLWriter& xml, const TTurbine& turbine) {
    WriteEnergyTransformator(xml, turbine);
    WriteFields(xml, kTurbineFields, turbine);
}

void WritePump(const TXMLWriter& xml, const TPump& pump) {
    WriteEnergyTransformator(xml, pump);
    WriteFields(xml, kPumpFields, pump);
}

void WriteAqueduct(const TXMLWriter& xml, const TAqueduct& aqueduct) {
    WriteAqueductStructure(xml, aqueduct);
    WriteFields(xml, kAqueductFields, aqueduct);
    if (!aqueduct.hasLeakage())
        return;
    for (const TLeakageRecord& row : aqueduct.leakage_conduit)
        WriteFields(xml.Element(kLeakageConduitRow), kLeakageConduitFields, row);
}

void WriteRuleParameters(const TXMLWriter& xml, int type, int number, const TSeasonRuleParameters& seasons) {
    for (int season = 0; season < 2; ++season) {
        const TXMLWriter row = xml.Element(kReservoirParameterRow.Element);
        row.Integer(kReservoirParameterRow.Type, type);
        row.Integer(kReservoirParameterRow.Number, number);
        row.Integer(kReservoirParameterRow.Season, season);
        row.Integer(kReservoirParameterRow.Year, 0);
        row.Real(kReservoirParameterRow.A, seasons[static_cast<std::size_t>(season)].A);
        row.Real(kReservoirParameterRow.B, seasons[static_cast<std::size_t>(season)].B);
    }
}

void WriteReservoir(const TXMLWriter& xml, const TReservoir& reservoir) {
    WriteNode(xml, reservoir);
    WriteFields(xml, kReservoirRuleAndSeriesFields, reservoir);
    // The spill node takes part in the step programs, so a file without it would simulate differently.
    xml.Id(kSpillNodeElement, reservoir.SPILL_NODE);
    WriteFields(xml, kReservoirAreaAndLevelFields, reservoir);
    WriteRuleParameters(xml, 0, 0, reservoir.SeasonParameters);
    for (std::size_t k = 0; k < reservoir.OptimisationResults.size(); ++k)
        WriteRuleParameters(xml, 1, static_cast<int>(k), reservoir.OptimisationResults[k]);
    // The target volumes steer the target-volume rule in the step programs.
    for (int season = 0; season < 2; ++season) {
        const TXMLWriter row = xml.Element(kTargetRuleRow.Element);
        row.Integer(kTargetRuleRow.Number, 0);
        row.Integer(kTargetRuleRow.Season, season);
        row.Integer(kTargetRuleRow.Year, 0);
        row.Real(kTargetRuleRow.Value, reservoir.TargetVolumes[static_cast<std::size_t>(season)]);
    }
    for (std::size_t k = 0; k < reservoir.reservoir_leakage.size(); ++k) {
        const TLeakageRow& values = reservoir.reservoir_leakage[k];
        const TXMLWriter row = xml.Element(kReservoirLeakageRow.Element);
        row.Integer(kReservoirLeakageRow.Number, static_cast<std::int64_t>(k));
        row.Real(kReservoirLeakageRow.A, values.a);
        row.Real(kReservoirLeakageRow.B, values.b);
        row.Real(kReservoirLeakageRow.C, values.c);
        row.Real(kReservoirLeakageRow.D, values.d);
        row.Real(kReservoirLeakageRow.Sigma, values.sigma);
    }
    const THsvCurve& curve = reservoir.reservoir_hsvb;
    for (std::size_t k = 0; k < curve.H.size(); ++k) {
        const TXMLWriter point = xml.Element(kReservoirHsvbRow.Element);
        point.Integer(kReservoirHsvbRow.Number, static_cast<std::int64_t>(k));
        point.Real(kReservoirHsvbRow.Level, curve.H[k]);
        point.Real(kReservoirHsvbRow.Surface, k < curve.S.size() ? curve.S[k] : kMissingValue);
        point.Real(kReservoirHsvbRow.Volume, k < curve.V.size() ? curve.V[k] : kMissingValue);
    }
}

void WriteInflow(const TXMLWriter& xml, const TInflow& inflow) {
    WriteGentity(xml, inflow);
    WriteFields(xml, kCanvasFields, inflow);
    WriteField(xml, kInflowParentNode, inflow);
    WriteFields(xml, kInflowFields, inflow);
}

void WriteBoreholeGroup(const TXMLWriter& xml, const TBoreholeGroup& group) {
    WriteGentity(xml, group);
    WriteFields(xml, kCanvasFields, group);
    WriteField(xml, kBoreholeGroupParentNode, group);
    WriteFields(xml, kBoreholeGroupFields, group);
}

void WriteTargetValues(const TXMLWriter& xml, std::int32_t year, const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const TXMLWriter value = xml.Element(kCurveTargetRow.Element);
        value.Integer(kCurveTargetRow.Year, year);
        value.Integer(kCurveTargetRow.Number, static_cast<std::int64_t>(i + 1));
        value.Real(kCurveTargetRow.Value, values[i]);
    }
}

void WriteTarget(const TXMLWriter& xml, const TTarget& target) {
    WriteFields(xml, kNamedItemFields, target);
    xml.Id(kTargetReference, target.REF);
    WriteFields(xml, kTargetFields, target);
    WriteTargetValues(xml, 0, target.PatternValues);
    for (const TRecPeriod& row : target.curve_target)
        WriteTargetValues(xml, row.YEAR, row.Values);
}

// A reference to a network element or to a target; nothing for other references.
void WriteReference(const TXMLWriter& xml, const TNet* reference) {
    if (dynamic_cast<const TGentity*>(reference))
        xml.Id(kEntityReference, reference);
    else if (dynamic_cast<const TTarget*>(reference))
        xml.Id(kTargetItemReference, reference);
}

void WriteMultiObjectiveFunction(const TXMLWriter& xml, const TMultiObjectiveFunction& function) {
    WriteFields(xml, kNamedItemFields, function);
    WriteFields(xml, kMultiObjectiveFunctionFields, function);
    for (int f = 0; f < function.Count(); ++f) {
        const TObjectiveFunction& objective = *function.GetObjectiveFunction(f);
        const TXMLWriter objectiveXml = xml.Element(kObjectiveFunctionRow);
        for (int c = 0; c < objective.Count(); ++c) {
            const TObjFktCriterion& criterion = *objective.GetCriterion(c);
            const TXMLWriter criterionXml = objectiveXml.Element(kCriterionRow.Element);
            criterionXml.Integer(kCriterionRow.Number, criterion.Number);
            criterionXml.Integer(kCriterionRow.Type, criterion.Type);
            WriteReference(criterionXml, criterion.Reference);
            criterionXml.Real(kCriterionRow.Weight, criterion.Weight);
        }
    }
}

void WriteControlVariablesSet(const TXMLWriter& xml, const TControlVariablesSet& set) {
    WriteFields(xml, kNamedItemFields, set);
    WriteFields(xml, kControlVariablesSetFields, set);
    for (int i = 0; i < set.Count(); ++i) {
        const TControlVariable& variable = *set.GetItem(i);
        const TXMLWriter variableXml = xml.Element(kControlVariableRow.Element);
        variableXml.Integer(kControlVariableRow.Number, variable.Number);
        variableXml.Integer(kControlVariableRow.Type, variable.Type);
        variableXml.Integer(kControlVariableRow.Distribution, variable.Distribution);
        WriteReference(variableXml, variable.Reference);
        variableXml.Real(kControlVariableRow.Maximum, variable.Maximum);
        variableXml.Real(kControlVariableRow.Minimum, variable.Minimum);
    }
}

template <typename List, typename Write>
void WriteList(const TXMLWriter& xml, const char* name, const List& list, Write write) {
    for (const auto* item : list)
        write(xml.Element(name), *item);
}

} // namespace

void WriteScenarioXml(const TMorvaneScenario& scenario, std::ostream& stream) {
    const char decimalSeparator = platform::currentDecimalSeparator();
    pugi::xml_document document;
    const TXMLWriter xml(document.append_child(kScenarioElement), decimalSeparator);
    xml.Value(kDecimalSeparatorElement, std::string(1, decimalSeparator));
    WriteFields(xml, kSettingsFields, scenario);
    WriteList(xml, kRiverSegmentList, scenario.Rivers(), WriteRiver);
    WriteList(xml, kTurbineList, scenario.Turbines(), WriteTurbine);
    WriteList(xml, kPumpList, scenario.Pumps(), WritePump);
    WriteList(xml, kAqueductList, scenario.Aqueducts(), WriteAqueduct);
    WriteList(xml, kJunctionList, scenario.Junctions(),
              [](const TXMLWriter& node, const TJunction& item) { WriteNode(node, item); });
    WriteList(xml, kWtpList, scenario.WaterTreatmentPlants(),
              [](const TXMLWriter& node, const TWaterTreatmentPlant& item) { WriteNode(node, item); });
    WriteList(xml, kRiverNodeList, scenario.RiverNodes(),
              [](const TXMLWriter& node, const TRiverNode& item) { WriteNode(node, item); });
    WriteList(xml, kReservoirList, scenario.Reservoirs(), WriteReservoir);
    WriteList(xml, kInflowList, scenario.Inflows(), WriteInflow);
    WriteList(xml, kBoreholeGroupList, scenario.BoreholeGroups(), WriteBoreholeGroup);
    WriteList(xml, kTargetList, scenario.Targets(), WriteTarget);
    WriteList(xml, kMultiObjectiveFunctionList, scenario.MultiObjectiveFunctions(),
              WriteMultiObjectiveFunction);
    WriteList(xml, kControlVarSetsList, scenario.ControlVariablesSets(), WriteControlVariablesSet);

    stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document.save(stream, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
}

} // namespace scenariofile
