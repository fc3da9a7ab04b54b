#include "model/lp/lpMatrix.h"

#include "model/lp/lpStepBounds.h"
#include "model/network/aqueductStructures.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "platform/exception.h"
#include "tslib/errors.h"

#include <array>

namespace model {

namespace {

using enum TLpColumnKind;

// The conduit whose flow a column carries: its own, or the target's REF for the target's bands.
const TConduit* flowConduit(const TLpColumn& column) {
    switch (column.Kind) {
    case lcRiverFlow:
    case lcAqueductFlow:
    case lcPumpFlow:
    case lcTurbineFlow:
        return &ElementAs<TConduit>(column.Element);
    case lcTargetMinFlow:
    case lcTargetExcessFlow:
    case lcTargetFirmPower:
        return &ElementAs<TConduit>(ElementAs<TTarget>(column.Element).REF);
    default:
        return nullptr;
    }
}

double ownColumn(const TLpColumn& column, const TNet* element) {
    return column.Element == element ? 1.0 : 0.0;
}

// -1 leaving the node, +1 arriving, for what a conduit carries through a node's continuity row.
double throughNode(const TConduit& conduit, const TNet* node) {
    if (conduit.NODE_UP == node)
        return -1;
    return conduit.NODE_DOWN == node ? 1 : 0;
}

double nodeRow(const TLpColumn& column, const TNet* node, bool riverNode) {
    switch (column.Kind) {
    case lcRiverFlow:
    case lcRiverLeakage:
    case lcReservoirSpill:
        if (!riverNode)
            return 0;
        break;
    default:
        break;
    }
    switch (column.Kind) {
    case lcRiverFlow:
    case lcAqueductFlow:
    case lcTargetMinFlow:
    case lcTargetExcessFlow:
    case lcTargetFirmPower:
    case lcPumpFlow:
    case lcTurbineFlow:
        return throughNode(*flowConduit(column), node);
    case lcRiverLeakage:
    case lcAqueductLeakage:
        return ElementAs<TConduit>(column.Element).NODE_UP == node ? -1 : 0;
    case lcReservoirSpill:
        return ElementAs<TReservoir>(column.Element).SPILL_NODE == node ? 1 : 0;
    case lcBoreholePumping:
        return ElementAs<TBoreholeGroup>(column.Element).NODE == node ? 1 : 0;
    case lcTargetConsumption:
        return ElementAs<TTarget>(column.Element).REF == node ? -1 : 0;
    case lcTargetReturn: {
        const auto& target = ElementAs<TTarget>(column.Element);
        if (target.REF == node)
            return -1;
        return target.RETURN_NODE == node ? 1 : 0;
    }
    case lcNodeOutflow:
        return -ownColumn(column, node);
    default:
        return 0;
    }
}

double boreholeRow(const TLpColumn& column, const TNet* group) {
    if (column.Kind == lcBoreholePumping || column.Kind == lcBoreholeSpare)
        return -ownColumn(column, group);
    return 0;
}

double reservoirInflowRow(const TLpColumn& column, const TNet* reservoir) {
    switch (column.Kind) {
    case lcRiverFlow:
    case lcAqueductFlow:
    case lcTargetMinFlow:
    case lcTargetExcessFlow:
    case lcTargetFirmPower:
        return flowConduit(column)->NODE_DOWN == reservoir ? 1 : 0;
    case lcBoreholePumping:
        return ElementAs<TBoreholeGroup>(column.Element).NODE == reservoir ? 1 : 0;
    case lcReservoirRuleRelease:
    case lcReservoirToStorage:
        return -ownColumn(column, reservoir);
    default:
        return 0;
    }
}

double reservoirStorageRow(const TLpColumn& column, const TNet* reservoir) {
    switch (column.Kind) {
    case lcReservoirToStorage:
        return ownColumn(column, reservoir);
    case lcReservoirStorageRelease:
    case lcReservoirDeadStorage:
    case lcReservoirStorage:
    case lcReservoirSpill:
        return -ownColumn(column, reservoir);
    case lcTargetMinVolume:
    case lcTargetExcessVolume:
        return ElementAs<TTarget>(column.Element).REF == reservoir ? -1 : 0;
    default:
        return 0;
    }
}

double reservoirOutflowRow(const TLpColumn& column, const TNet* reservoir) {
    switch (column.Kind) {
    case lcRiverFlow:
    case lcRiverLeakage:
    case lcAqueductFlow:
    case lcAqueductLeakage:
        return ElementAs<TConduit>(column.Element).NODE_UP == reservoir ? -1 : 0;
    case lcReservoirRuleRelease:
    case lcReservoirStorageRelease:
        return ownColumn(column, reservoir);
    case lcTargetConsumption:
        return ElementAs<TTarget>(column.Element).REF == reservoir ? -1 : 0;
    case lcTargetReturn: {
        const auto& target = ElementAs<TTarget>(column.Element);
        if (target.REF == reservoir)
            return -1;
        return target.RETURN_NODE == reservoir ? 1 : 0;
    }
    case lcTargetMinFlow:
    case lcTargetExcessFlow:
    case lcTargetFirmPower:
        return flowConduit(column)->NODE_UP == reservoir ? -1 : 0;
    case lcPumpFlow:
    case lcTurbineFlow:
        // What a pump or a turbine's own column brings into a reservoir leaves it again in the step.
        return throughNode(*flowConduit(column), reservoir);
    case lcNodeOutflow:
        return -ownColumn(column, reservoir);
    default:
        return 0;
    }
}

// Everything that leaves the system in the step, end storage included.
double systemBalanceRow(const TLpColumn& column) {
    switch (column.Kind) {
    case lcRiverLeakage:
    case lcAqueductLeakage:
    case lcReservoirDeadStorage:
    case lcReservoirStorage:
    case lcBoreholeSpare:
    case lcTargetConsumption:
    case lcTargetMinVolume:
    case lcTargetExcessVolume:
    case lcNodeOutflow:
        return 1;
    case lcReservoirSpill:
        return ElementAs<TReservoir>(column.Element).SPILL_NODE ? 0 : 1;
    default:
        return 0;
    }
}

// b / (1 - b), raising where the floating-point unit would have.
double deliveredRatio(double fraction) {
    if (fraction == 1)
        throw platform::EZeroDivide();
    return fraction / (1 - fraction);
}

// Per column, the conduit of a target's flow band; null for every other column.
using TTargetConduits = std::array<const TGentity*, kLpMaxColumns>;

// A conduit's leakage row: its own flow column and the flow bands of the targets on it get the ratio
// of leakage to delivered flow, its leakage column -1.
void fillLeakageRow(TLpFormulation& lp, int row, const TConduit* conduit, TLpColumnKind flowKind,
                    TLpColumnKind leakageKind, double fraction, const TTargetConduits& targetConduits) {
    const double ratio = deliveredRatio(fraction);
    for (int j = 0; j < lp.ColumnCount(); ++j) {
        const TLpColumn& column = lp.LpColumns[static_cast<std::size_t>(j)];
        double value = 0;
        if (column.Kind == flowKind && column.Element == conduit)
            value = ratio;
        else if (column.Kind == leakageKind && column.Element == conduit)
            value = -1;
        else if (targetConduits[static_cast<std::size_t>(j)] == conduit)
            value = ratio;
        lp.LpLeakageMatrix(row, j) = value;
    }
}

} // namespace

double ContinuityCoefficient(const TLpRow& row, const TLpColumn& column) {
    switch (row.Kind) {
    case TLpRowKind::lrRiverNode:
        return nodeRow(column, row.Element, true);
    case TLpRowKind::lrJunction:
        return nodeRow(column, row.Element, false);
    case TLpRowKind::lrBorehole:
        return boreholeRow(column, row.Element);
    case TLpRowKind::lrReservoirInflow:
        return reservoirInflowRow(column, row.Element);
    case TLpRowKind::lrReservoirStorage:
        return reservoirStorageRow(column, row.Element);
    case TLpRowKind::lrReservoirOutflow:
        return reservoirOutflowRow(column, row.Element);
    case TLpRowKind::lrSystemBalance:
        return systemBalanceRow(column);
    }
    tslib::AssertionFailure();
}

void BuildLpMatrix(TLpFormulation& lp) {
    const int rows = static_cast<int>(lp.LpRows.size());
    lp.LpMatrix.Resize(rows, lp.ColumnCount());
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < lp.ColumnCount(); ++j)
            lp.LpMatrix(i, j) = ContinuityCoefficient(lp.LpRows[static_cast<std::size_t>(i)],
                                                      lp.LpColumns[static_cast<std::size_t>(j)]);
}

void BuildLeakageRows(const TNetScenario& scenario, TLpFormulation& lp) {
    // Each target's element is looked up once, not once per leakage row.
    TTargetConduits targetConduits{};
    for (int j = 0; j < lp.ColumnCount(); ++j) {
        const TLpColumn& column = lp.LpColumns[static_cast<std::size_t>(j)];
        if (column.Kind == lcTargetMinFlow || column.Kind == lcTargetExcessFlow)
            targetConduits[static_cast<std::size_t>(j)] = ElementAs<TTarget>(column.Element).REF;
    }
    int row = 0;
    for (const TRiver* river : scenario.Rivers())
        if (river->HasLeakage())
            fillLeakageRow(lp, row++, river, lcRiverFlow, lcRiverLeakage, river->LeakageCoefficient,
                           targetConduits);
    for (const TAqueduct* aqueduct : scenario.Aqueducts())
        if (aqueduct->hasLeakage())
            fillLeakageRow(lp, row++, aqueduct, lcAqueductFlow, lcAqueductLeakage,
                           AqueductStepLeakage(*aqueduct, scenario.PeriodStep()), targetConduits);
}

void BuildReturnFlowRows(const TNetScenario& scenario, TLpFormulation& lp) {
    int row = 0;
    for (const TTarget* target : scenario.Targets()) {
        if (!target->RETURN_NODE)
            continue;
        const double ratio = deliveredRatio(target->RETURN_RATIO);
        for (int j = 0; j < lp.ColumnCount(); ++j) {
            const TLpColumn& column = lp.LpColumns[static_cast<std::size_t>(j)];
            double value = 0;
            if (column.Element == target && column.Kind == lcTargetConsumption)
                value = ratio;
            else if (column.Element == target && column.Kind == lcTargetReturn)
                value = -1;
            lp.LpReturnMatrix(row, j) = value;
        }
        ++row;
    }
}

} // namespace model
