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

#include <vector>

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

using TStepEntry = TLpFormulation::TStepEntry;
using TStepPattern = std::vector<TStepEntry>;

// The entries of a step row: the columns `ratio` picks take the row's ratio, those `minusOne` picks -1.
template <typename Ratio, typename MinusOne>
TStepPattern stepPattern(const TLpFormulation& lp, Ratio ratio, MinusOne minusOne) {
    TStepPattern entries;
    for (int j = 0; j < lp.ColumnCount(); ++j) {
        const TLpColumn& column = lp.LpColumns[static_cast<std::size_t>(j)];
        if (ratio(column, j))
            entries.push_back({j, true});
        else if (minusOne(column))
            entries.push_back({j, false});
    }
    return entries;
}

// A conduit's leakage row: its own flow column and the flow bands of the targets on it take the ratio
// of leakage to delivered flow, its leakage column -1.
TStepPattern leakagePattern(const TLpFormulation& lp, const TConduit* conduit, TLpColumnKind flowKind,
                            TLpColumnKind leakageKind, const std::vector<const TGentity*>& targetConduits) {
    return stepPattern(
        lp,
        [&](const TLpColumn& column, int j) {
            return (column.Kind == flowKind && column.Element == conduit) ||
                   targetConduits[static_cast<std::size_t>(j)] == conduit;
        },
        [&](const TLpColumn& column) { return column.Kind == leakageKind && column.Element == conduit; });
}

// A target's return-flow row: its consumption takes the ratio, its return -1.
TStepPattern returnPattern(const TLpFormulation& lp, const TTarget* target) {
    return stepPattern(
        lp,
        [target](const TLpColumn& column, int) {
            return column.Element == target && column.Kind == lcTargetConsumption;
        },
        [target](const TLpColumn& column) {
            return column.Element == target && column.Kind == lcTargetReturn;
        });
}

void fillStepRow(TLpDenseMatrix& block, const std::vector<TStepPattern>& pattern, int row, double ratio) {
    for (const TStepEntry& entry : pattern.at(static_cast<std::size_t>(row)))
        block(row, entry.Column) = entry.Ratio ? ratio : -1;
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

void BuildStepRowPatterns(const TNetScenario& scenario, TLpFormulation& lp) {
    // Per column, the conduit of a target's flow band; null for every other column.
    std::vector<const TGentity*> targetConduits(static_cast<std::size_t>(lp.ColumnCount()), nullptr);
    for (int j = 0; j < lp.ColumnCount(); ++j) {
        const TLpColumn& column = lp.LpColumns[static_cast<std::size_t>(j)];
        if (column.Kind == lcTargetMinFlow || column.Kind == lcTargetExcessFlow)
            targetConduits[static_cast<std::size_t>(j)] = ElementAs<TTarget>(column.Element).REF;
    }
    lp.LpLeakagePattern.clear();
    for (const TRiver* river : scenario.Rivers())
        if (river->HasLeakage())
            lp.LpLeakagePattern.push_back(
                leakagePattern(lp, river, lcRiverFlow, lcRiverLeakage, targetConduits));
    for (const TAqueduct* aqueduct : scenario.Aqueducts())
        if (aqueduct->hasLeakage())
            lp.LpLeakagePattern.push_back(
                leakagePattern(lp, aqueduct, lcAqueductFlow, lcAqueductLeakage, targetConduits));
    lp.LpReturnPattern.clear();
    for (const TTarget* target : scenario.Targets())
        if (target->RETURN_NODE)
            lp.LpReturnPattern.push_back(returnPattern(lp, target));
}

void BuildLeakageRows(const TNetScenario& scenario, TLpFormulation& lp) {
    int row = 0;
    for (const TRiver* river : scenario.Rivers())
        if (river->HasLeakage())
            fillStepRow(lp.LpLeakageMatrix, lp.LpLeakagePattern, row++,
                        deliveredRatio(river->LeakageCoefficient));
    for (const TAqueduct* aqueduct : scenario.Aqueducts())
        if (aqueduct->hasLeakage())
            fillStepRow(lp.LpLeakageMatrix, lp.LpLeakagePattern, row++,
                        deliveredRatio(AqueductStepLeakage(*aqueduct, scenario.PeriodStep())));
}

void BuildReturnFlowRows(const TNetScenario& scenario, TLpFormulation& lp) {
    int row = 0;
    for (const TTarget* target : scenario.Targets())
        if (target->RETURN_NODE)
            fillStepRow(lp.LpReturnMatrix, lp.LpReturnPattern, row++, deliveredRatio(target->RETURN_RATIO));
}

} // namespace model
