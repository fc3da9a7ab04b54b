#include "model/lp/lpLayout.h"

#include "model/lp/lpMatrix.h"
#include "model/network/aqueductStructures.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "tslib/errors.h"

namespace model {

void TLpDenseMatrix::Resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    values_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.0);
}

double TLpFormulation::Coefficient(int row, int column) const {
    for (const TLpDenseMatrix* block : {&LpMatrix, &LpLeakageMatrix, &LpReturnMatrix, &LpPairMatrix}) {
        if (row < block->Rows())
            return (*block)(row, column);
        row -= block->Rows();
    }
    throw platform::ERangeError();
}

void BuildLpStructure(const TNetScenario& scenario, TLpFormulation& lp) {
    BuildLpColumns(scenario, lp);
    CheckLpColumnCount(lp);
    BuildLpRows(scenario, lp);
    BuildLpMatrix(lp);
    SizeLpExtraBlocks(scenario, lp);
    BuildStepRowPatterns(scenario, lp);
}

void CheckLpColumnCount(const TLpFormulation& lp) {
    // The cost array has room for no more; refuse before a step writes past it.
    if (lp.ColumnCount() > kLpMaxColumns)
        throw platform::Exception(platform::formatText(
            platform::tr("The number of variables (%s) exceeds the maximum (%s)."),
            platform::formatInteger(lp.ColumnCount()), platform::formatInteger(kLpMaxColumns)));
}

void BuildLpColumns(const TNetScenario& scenario, TLpFormulation& lp) {
    using enum TLpColumnKind;
    auto& columns = lp.LpColumns;
    columns.clear();
    const auto add = [&columns](TNet* element, TLpColumnKind kind) {
        columns.push_back({.Element = element, .Kind = kind});
    };

    for (TRiver* river : scenario.Rivers()) {
        add(river, lcRiverFlow);
        if (river->HasLeakage())
            add(river, lcRiverLeakage);
    }
    for (TAqueduct* aqueduct : scenario.Aqueducts()) {
        add(aqueduct, lcAqueductFlow);
        if (aqueduct->hasLeakage())
            add(aqueduct, lcAqueductLeakage);
    }
    for (TReservoir* reservoir : scenario.Reservoirs())
        for (TLpColumnKind kind : {lcReservoirRuleRelease, lcReservoirToStorage, lcReservoirStorageRelease,
                                   lcReservoirDeadStorage, lcReservoirStorage, lcReservoirSpill})
            add(reservoir, kind);
    for (TBoreholeGroup* group : scenario.BoreholeGroups()) {
        add(group, lcBoreholePumping);
        add(group, lcBoreholeSpare);
    }
    for (TTarget* target : scenario.Targets()) {
        switch (target->CATEGORY) {
        case TTargetCategory::Irrigation:
        case TTargetCategory::WaterSupply:
            add(target, lcTargetConsumption);
            if (target->RETURN_NODE)
                add(target, lcTargetReturn);
            break;
        case TTargetCategory::MinFlow:
            add(target, lcTargetMinFlow);
            break;
        case TTargetCategory::MaxFlow:
            add(target, lcTargetExcessFlow);
            break;
        case TTargetCategory::ConstFlow:
            add(target, lcTargetMinFlow);
            add(target, lcTargetExcessFlow);
            break;
        case TTargetCategory::MinVolume:
            add(target, lcTargetMinVolume);
            break;
        case TTargetCategory::MaxVolume:
            add(target, lcTargetExcessVolume);
            break;
        case TTargetCategory::PowerGeneration:
            add(target, lcTargetFirmPower);
            break;
        default: // a no-spill target acts through the spill cost
            break;
        }
    }
    for (TPump* pump : scenario.Pumps())
        add(pump, lcPumpFlow);
    for (TTurbine* turbine : scenario.Turbines())
        add(turbine, lcTurbineFlow);
    for (TNode* node : scenario.Nodes())
        if (node->IsSinkNode() && node->ALLOW_DOWNSTREAM_FLOW)
            add(node, lcNodeOutflow);
    for (TLpColumn& column : columns)
        ResolveLpColumn(column);
}

void ResolveLpColumn(TLpColumn& column) {
    using enum TLpColumnKind;
    TLpColumn& c = column;
    // A flow band's conduit is a river segment or an aqueduct.
    const auto bandConduit = [&c](TGentity* conduit) {
        c.Conduit = &ElementAs<TConduit>(conduit);
        c.Aqueduct = dynamic_cast<TAqueduct*>(c.Conduit);
        if (!c.Aqueduct)
            c.River = &ElementAs<TRiver>(c.Conduit);
    };
    switch (c.Kind) {
    case lcRiverFlow:
    case lcRiverLeakage:
        c.River = &ElementAs<TRiver>(c.Element);
        c.Conduit = c.River;
        return;
    case lcAqueductFlow:
    case lcAqueductLeakage:
        c.Aqueduct = &ElementAs<TAqueduct>(c.Element);
        c.Conduit = c.Aqueduct;
        return;
    case lcPumpFlow:
        c.Pump = &ElementAs<TPump>(c.Element);
        c.Conduit = c.Pump;
        return;
    case lcTurbineFlow:
        c.Turbine = &ElementAs<TTurbine>(c.Element);
        c.Conduit = c.Turbine;
        return;
    case lcReservoirRuleRelease:
    case lcReservoirToStorage:
    case lcReservoirStorageRelease:
    case lcReservoirDeadStorage:
    case lcReservoirStorage:
    case lcReservoirSpill:
        c.Reservoir = &ElementAs<TReservoir>(c.Element);
        return;
    case lcBoreholePumping:
        c.Group = &ElementAs<TBoreholeGroup>(c.Element);
        c.Node = &ElementAs<TNode>(c.Group->NODE);
        return;
    case lcBoreholeSpare:
        c.Group = &ElementAs<TBoreholeGroup>(c.Element);
        return;
    case lcNodeOutflow:
        c.Node = &ElementAs<TNode>(c.Element);
        return;
    default:
        break;
    }
    c.Target = &ElementAs<TTarget>(c.Element);
    switch (c.Kind) {
    case lcTargetReturn:
        c.ReturnNode = &ElementAs<TNode>(c.Target->RETURN_NODE);
        [[fallthrough]];
    case lcTargetConsumption:
        c.Node = &ElementAs<TNode>(c.Target->REF);
        return;
    case lcTargetMinFlow:
    case lcTargetExcessFlow:
        bandConduit(c.Target->REF);
        return;
    case lcTargetFirmPower:
        c.Turbine = &ElementAs<TTurbine>(c.Target->REF);
        c.Conduit = c.Turbine;
        return;
    case lcTargetMinVolume:
    case lcTargetExcessVolume:
        c.Reservoir = &ElementAs<TReservoir>(c.Target->REF);
        return;
    default:
        tslib::AssertionFailure();
    }
}

void BuildLpRows(const TNetScenario& scenario, TLpFormulation& lp) {
    using enum TLpRowKind;
    auto& rows = lp.LpRows;
    rows.clear();
    for (TRiverNode* node : scenario.RiverNodes())
        rows.push_back({.Element = node, .Kind = lrRiverNode, .Node = node});
    for (TJunction* junction : scenario.Junctions())
        rows.push_back({.Element = junction, .Kind = lrJunction, .Node = junction});
    for (TWaterTreatmentPlant* plant : scenario.WaterTreatmentPlants())
        rows.push_back({.Element = plant, .Kind = lrJunction, .Node = plant});
    for (TBoreholeGroup* group : scenario.BoreholeGroups())
        rows.push_back({.Element = group, .Kind = lrBorehole, .Group = group});
    for (TReservoir* reservoir : scenario.Reservoirs())
        for (const TLpRowKind kind : {lrReservoirInflow, lrReservoirStorage, lrReservoirOutflow})
            rows.push_back({.Element = reservoir, .Kind = kind, .Reservoir = reservoir});
    rows.push_back({.Element = nullptr, .Kind = lrSystemBalance});
}

void SizeLpExtraBlocks(const TNetScenario& scenario, TLpFormulation& lp) {
    lp.LpLeakageRowCount = scenario.CountAqueductsWithLeakage() + scenario.CountRiversWithLeakage();
    lp.LpReturnRowCount = scenario.CountTargetsWithReturn();
    lp.LpPairRowCount = scenario.CountAqueductPairs();
    const int columns = lp.ColumnCount();
    const auto size = [columns](TLpDenseMatrix& block, int rows) {
        if (rows > 0)
            block.Resize(rows, columns);
        else
            block.Clear();
    };
    size(lp.LpLeakageMatrix, lp.LpLeakageRowCount);
    size(lp.LpReturnMatrix, lp.LpReturnRowCount);
    size(lp.LpPairMatrix, lp.LpPairRowCount);
}

} // namespace model
