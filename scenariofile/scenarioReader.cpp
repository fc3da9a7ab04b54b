#include "scenariofile/scenarioReader.h"

#include "archive/wideText.h"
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
#include "scenariofile/scenarioCatalogue.h"
#include "scenariofile/scenarioFileErrors.h"
#include "scenariofile/xmlValues.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace scenariofile {

using namespace model;

namespace {

// An index read from the document that must address one of `count` rows.
std::size_t RowIndex(const TXMLElement& row, const char* name, std::size_t count) {
    const std::int32_t index = row.Integer(name);
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        row.OutOfRange(name, index);
    return static_cast<std::size_t>(index);
}

void ReadGentityElement(const TXMLElement& xml, TNetGentity& entity) {
    ReadFields(xml, kGentityFields, entity);
}

void ReadNodeElement(const TXMLElement& xml, TNode& node) {
    ReadGentityElement(xml.Child(kGentityPart), node);
    ReadFields(xml, kCanvasFields, node);
    ReadFields(xml, kNodeFields, node);
}

// The end nodes are found among the nodes, which are all read before the conduits.
void ReadConduitElement(const TXMLElement& xml, TConduit& conduit) {
    ReadGentityElement(xml.Child(kGentityPart), conduit);
    ReadFields(xml, kConduitFields, conduit);
    conduit.vis_nodes.clear();
    for (const TXMLElement& row : xml.List(kVisNodesRow))
        ReadFields(row, kVisNodeFields, conduit.vis_nodes.emplace_back());
}

// Points of one curve follow each other: a point whose date differs from the last curve's starts a
// new curve.
void ReadDatedCurves(const TXMLElement& xml, const TDatedCurveElement& names,
                     std::vector<TDatedCurve>& curves) {
    for (const TXMLElement& point : xml.List(names.Element)) {
        const TDateTime date = point.Date(names.Date);
        if (curves.empty() || curves.back().Date != date)
            curves.push_back({.Date = date, .HEAD = {}, .VAL = {}});
        curves.back().HEAD.push_back(point.RealOrMissing(names.Head));
        curves.back().VAL.push_back(point.RealOrMissing(names.Value));
    }
}

void ReadAqueductStructureElement(const TXMLElement& xml, TAqueductStructure& structure) {
    ReadConduitElement(xml.Child(kConduitPart), structure);
    ReadFields(xml, kAqueductStructureFields, structure);
    ReadDatedCurves(xml, kDischargeCapacityCurves, structure.discharge_capacity);
}

void ReadEnergyTransformatorElement(const TXMLElement& xml, TETrans& unit) {
    ReadAqueductStructureElement(xml.Child(kAqueductStructurePart), unit);
    ReadDatedCurves(xml, kPsiCurves, unit.psi_curve);
}

// The two type-0 rows hold the current parameters of the seasons, two type-1 rows per entry the
// optimisation results; rows of other types are skipped.
void ReadRuleParameters(const TXMLElement& xml, TReservoir& reservoir) {
    const auto& names = kReservoirParameterRow;
    const std::vector<TXMLElement> rows = xml.List(names.Element);
    for (const TXMLElement& row : rows) {
        const std::int32_t type = row.Integer(names.Type);
        if (type != 0 && type != 1)
            continue;
        const std::int32_t season = row.Integer(names.Season);
        if (season != 0 && season != 1)
            row.OutOfRange(names.Season, season);
        TSeasonRuleParameters* seasons = &reservoir.SeasonParameters;
        if (type == 1) {
            // An entry beyond the rows cannot be the writer's and would only grow the list.
            const std::size_t entry = RowIndex(row, names.Number, rows.size());
            if (reservoir.OptimisationResults.size() <= entry)
                reservoir.OptimisationResults.resize(entry + 1);
            seasons = &reservoir.OptimisationResults[entry];
        }
        (*seasons)[static_cast<std::size_t>(season)] = {.A = row.RealOrMissing(names.A),
                                                        .B = row.RealOrMissing(names.B)};
    }
}

void ReadTargetVolumes(const TXMLElement& xml, TReservoir& reservoir) {
    const auto& names = kTargetRuleRow;
    for (const TXMLElement& row : xml.List(names.Element)) {
        const std::int32_t season = row.Integer(names.Season);
        if (season != 0 && season != 1)
            row.OutOfRange(names.Season, season);
        reservoir.TargetVolumes[static_cast<std::size_t>(season)] = row.RealOrMissing(names.Value);
    }
}

void ReadReservoirLeakage(const TXMLElement& xml, TReservoir& reservoir) {
    const auto& names = kReservoirLeakageRow;
    const std::vector<TXMLElement> rows = xml.List(names.Element);
    reservoir.reservoir_leakage.assign(rows.size(), TLeakageRow{});
    for (const TXMLElement& row : rows)
        reservoir.reservoir_leakage[RowIndex(row, names.Number, rows.size())] = {
            .a = row.RealOrMissing(names.A),
            .b = row.RealOrMissing(names.B),
            .c = row.RealOrMissing(names.C),
            .d = row.RealOrMissing(names.D),
            .sigma = row.RealOrMissing(names.Sigma),
        };
}

void ReadLevelSurfaceVolumeCurve(const TXMLElement& xml, TReservoir& reservoir) {
    const auto& names = kReservoirHsvbRow;
    const std::vector<TXMLElement> points = xml.List(names.Element);
    THsvCurve& curve = reservoir.reservoir_hsvb;
    curve.H.assign(points.size(), 0);
    curve.S.assign(points.size(), 0);
    curve.V.assign(points.size(), 0);
    for (const TXMLElement& point : points) {
        const std::size_t k = RowIndex(point, names.Number, points.size());
        curve.H[k] = point.RealOrMissing(names.Level);
        curve.S[k] = point.RealOrMissing(names.Surface);
        curve.V[k] = point.RealOrMissing(names.Volume);
    }
}

// Returns the id of the spill node, which is looked up once every node has been read.
std::optional<std::int32_t> ReadReservoir(const TXMLElement& xml, TReservoir& reservoir) {
    ReadNodeElement(xml.Child(kNodePart), reservoir);
    ReadFields(xml, kReservoirRuleAndSeriesFields, reservoir);
    std::optional<std::int32_t> spillNode;
    if (xml.HasContent(kSpillNodeElement))
        spillNode = xml.Integer(kSpillNodeElement);
    ReadFields(xml, kReservoirAreaAndLevelFields, reservoir);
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
    for (const TXMLElement& element : xml.List(kReservoirList)) {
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

// The river keeps only the coefficient of its first leakage row.
void ReadRiver(const TXMLElement& xml, TRiver& river) {
    ReadConduitElement(xml.Child(kConduitPart), river);
    const std::vector<TXMLElement> leakage = xml.List(kLeakageConduitRow);
    if (!leakage.empty())
        river.LeakageCoefficient = leakage.front().RealOrMissing(kLeakageConduitValue);
}

void ReadTurbine(const TXMLElement& xml, TTurbine& turbine) {
    ReadEnergyTransformatorElement(xml.Child(kEnergyTransformatorPart), turbine);
    ReadFields(xml, kTurbineFields, turbine);
}

void ReadPump(const TXMLElement& xml, TPump& pump) {
    ReadEnergyTransformatorElement(xml.Child(kEnergyTransformatorPart), pump);
    ReadFields(xml, kPumpFields, pump);
}

void ReadAqueduct(const TXMLElement& xml, TAqueduct& aqueduct) {
    ReadAqueductStructureElement(xml.Child(kAqueductStructurePart), aqueduct);
    ReadFields(xml, kAqueductFields, aqueduct);
    for (const TXMLElement& row : xml.List(kLeakageConduitRow))
        ReadFields(row, kLeakageConduitFields, aqueduct.leakage_conduit.emplace_back());
}

void ReadInflow(const TXMLElement& xml, TInflow& inflow) {
    ReadGentityElement(xml.Child(kGentityPart), inflow);
    ReadField(xml, kInflowParentNode, inflow);
    ReadFields(xml, kCanvasFields, inflow);
    ReadFields(xml, kInflowFields, inflow);
}

void ReadBoreholeGroup(const TXMLElement& xml, TBoreholeGroup& group) {
    ReadGentityElement(xml.Child(kGentityPart), group);
    ReadField(xml, kBoreholeGroupParentNode, group);
    ReadFields(xml, kCanvasFields, group);
    ReadFields(xml, kBoreholeGroupFields, group);
}

// Values of year 0 (below 1) form the pattern; the others the year-specific rows, a new row whenever
// the year changes.
void ReadTargetValues(const TXMLElement& xml, TTarget& target) {
    const auto& names = kCurveTargetRow;
    for (const TXMLElement& value : xml.List(names.Element)) {
        const std::int32_t year = value.IntegerOf(names.Year, target.NAME());
        const double number = value.RealOrMissing(names.Value);
        if (year < 1) {
            target.PatternValues.push_back(number);
            continue;
        }
        if (target.curve_target.empty() || target.curve_target.back().YEAR != year)
            target.curve_target.push_back({.YEAR = year, .Values = {}});
        target.curve_target.back().Values.push_back(number);
    }
}

// The reference is looked up by the category, which follows it in the document; one that names no
// element a target of that category can hang on is left empty, with a warning.
void ReadTarget(const TXMLElement& xml, TTarget& target, TMessageDialog& warnings) {
    ReadFields(xml, kNamedItemFields, target);
    ReadFields(xml, kTargetFields, target);
    target.ConnectReference(xml.IntegerOf(kTargetReference, target.NAME()), warnings);
    ReadTargetValues(xml, target);
}

TNet* ReferencedEntity(const TNetScenario& scenario, const TXMLElement& xml) {
    TNet* entity = FindById(scenario.Entities(), xml.Integer(kEntityReference));
    if (!entity)
        throw EScenarioFileError(platform::tr("Objective function could not connect to geographical entity"));
    return entity;
}

TNet* ReferencedTarget(const TNetScenario& scenario, const TXMLElement& xml) {
    TNet* target = FindById(scenario.Targets(), xml.Integer(kTargetItemReference));
    if (!target)
        throw EScenarioFileError(platform::tr("Objective function could not connect to target"));
    return target;
}

// The function comes with one objective function, which the first element fills.
void ReadMultiObjectiveFunction(const TXMLElement& xml, TMultiObjectiveFunction& function) {
    ReadFields(xml, kNamedItemFields, function);
    ReadFields(xml, kMultiObjectiveFunctionFields, function);
    const TNetScenario& scenario = function.Scenario();
    bool first = true;
    for (const TXMLElement& objectiveXml : xml.List(kObjectiveFunctionRow)) {
        TObjectiveFunction* objective =
            first ? function.GetObjectiveFunction(0) : function.AddObjectiveFunction();
        first = false;
        for (const TXMLElement& criterionXml : objectiveXml.List(kCriterionRow.Element)) {
            const std::uint8_t type = criterionXml.Code(kCriterionRow.Type);
            TNet* reference = nullptr;
            if (criterionXml.HasContent(kEntityReference))
                reference = ReferencedEntity(scenario, criterionXml);
            else if (criterionXml.HasContent(kTargetItemReference))
                reference = ReferencedTarget(scenario, criterionXml);
            const double weight = criterionXml.RealOrMissing(kCriterionRow.Weight);
            objective->AddCriterion(type, reference, weight)->Number =
                criterionXml.Integer(kCriterionRow.Number);
        }
    }
}

void ReadControlVariablesSet(const TXMLElement& xml, TControlVariablesSet& set) {
    ReadFields(xml, kNamedItemFields, set);
    ReadFields(xml, kControlVariablesSetFields, set);
    const TNetScenario& scenario = set.Scenario();
    for (const TXMLElement& variableXml : xml.List(kControlVariableRow.Element)) {
        auto* variable = new TControlVariable(&set);
        set.Add(variable);
        variable->Type = variableXml.Code(kControlVariableRow.Type);
        variable->Distribution = variableXml.Code(kControlVariableRow.Distribution);
        if (variableXml.HasContent(kEntityReference))
            variable->Reference = ReferencedEntity(scenario, variableXml);
        if (variableXml.HasContent(kTargetItemReference))
            variable->Reference = ReferencedTarget(scenario, variableXml);
        variable->Minimum = variableXml.RealOrMissing(kControlVariableRow.Minimum);
        variable->Maximum = variableXml.RealOrMissing(kControlVariableRow.Maximum);
        variable->Number = variableXml.Integer(kControlVariableRow.Number);
    }
}

// Creates one item per element of the list, in document order, and reads it.
template <typename T, typename Read>
void ReadList(TMorvaneScenario& scenario, const TXMLElement& xml, const char* name, Read read) {
    for (const TXMLElement& element : xml.List(name))
        read(element, *new T(scenario));
}

void ReadNodes(const TXMLElement& xml, TNode& node) {
    ReadNodeElement(xml.Child(kNodePart), node);
}

// Turns a UTF-16 document, told by its byte-order mark or by the first characters of its declaration,
// into UTF-8, so that the zero bytes of its characters are not taken for NUL characters. True when it
// did; any other document stays as it is.
bool Utf16ToUtf8(std::string& text) {
    const auto starts = [&](std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; };
    const bool little = starts("\xFF\xFE") || starts(std::string_view("<\0?\0", 4));
    const bool big = starts("\xFE\xFF") || starts(std::string_view("\0<\0?", 4));
    // Four bytes of zeros after the mark make it UTF-32's, which is not taken.
    if ((!little && !big) || starts(std::string_view("\xFF\xFE\0\0", 4)) || text.size() % 2 != 0)
        return false;
    archive::WideString units;
    units.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto first = static_cast<std::uint8_t>(text[i]);
        const auto second = static_cast<std::uint8_t>(text[i + 1]);
        units += static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    }
    if (!units.empty() && units.front() == u'\uFEFF')
        units.erase(0, 1);
    text = archive::Utf8Encode(units);
    return true;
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
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        DocumentError("The scenario document '%s' cannot be opened", fileName);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        DocumentError("The scenario document '%s' cannot be opened", fileName);
    const bool utf16 = Utf16ToUtf8(text);
    // The parser would cut a name at a NUL without a word; no name may hold one.
    if (const std::size_t nul = FindXmlNul(text); nul != std::string::npos)
        throw EScenarioFileError(platform::formatText(
            platform::tr(
                "The scenario document holds a NUL character (at byte %d), which no name or text may hold"),
            static_cast<std::int64_t>(nul)));
    const pugi::xml_parse_result parsed =
        document->Document.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_eol,
                                       utf16 ? pugi::encoding_utf8 : pugi::encoding_auto);
    if (!parsed) {
        const std::string finding = parsed.description();
        const auto offset = static_cast<std::int64_t>(parsed.offset);
        throw EMalformedDocument(
            platform::formatText(
                platform::tr("The scenario document is not well-formed XML: %s (at byte %d)"), finding,
                offset),
            finding, offset);
    }
    const pugi::xml_node root = document->Document.document_element();
    if (std::string_view(root.name()) != kScenarioElement)
        DocumentError("The document is not a scenario document: its document element is '%s'", root.name());
    // Reals are read with the separator they were written with, whatever the system's is now. Refusing
    // a document whose separator differs from the system's would leave the scenario empty, and an empty
    // scenario would then be reported as loaded.
    const std::string declared = root.child(kDecimalSeparatorElement).child_value();
    document->DecimalSeparator = declared.empty() ? platform::currentDecimalSeparator() : declared.front();
    if (!IsUsableDecimalSeparator(document->DecimalSeparator))
        DocumentError("The decimal separator for real values ('%s') declared in the scenario document cannot "
                      "separate the digits of a number",
                      declared);
    return document;
}

void ReadScenarioXml(TMorvaneScenario& scenario, const std::string& fileName, TMessageDialog& warnings) {
    const std::unique_ptr<TScenarioDocument> document = LoadScenarioDocument(fileName);
    const TXMLElement xml = document->Scenario();
    ReadFields(xml, kSettingsFields, scenario);
    // References are looked up among the items read before: nodes first, then what hangs on them.
    ReadList<TJunction>(scenario, xml, kJunctionList, ReadNodes);
    ReadList<TWaterTreatmentPlant>(scenario, xml, kWtpList, ReadNodes);
    ReadList<TRiverNode>(scenario, xml, kRiverNodeList, ReadNodes);
    ReadReservoirs(scenario, xml);
    ReadList<TRiver>(scenario, xml, kRiverSegmentList, ReadRiver);
    ReadList<TTurbine>(scenario, xml, kTurbineList, ReadTurbine);
    ReadList<TPump>(scenario, xml, kPumpList, ReadPump);
    ReadList<TAqueduct>(scenario, xml, kAqueductList, ReadAqueduct);
    ReadList<TInflow>(scenario, xml, kInflowList, ReadInflow);
    ReadList<TBoreholeGroup>(scenario, xml, kBoreholeGroupList, ReadBoreholeGroup);
    ReadList<TTarget>(scenario, xml, kTargetList, [&warnings](const TXMLElement& element, TTarget& target) {
        ReadTarget(element, target, warnings);
    });
    ReadList<TMultiObjectiveFunction>(scenario, xml, kMultiObjectiveFunctionList, ReadMultiObjectiveFunction);
    ReadList<TControlVariablesSet>(scenario, xml, kControlVarSetsList, ReadControlVariablesSet);
}

} // namespace scenariofile
