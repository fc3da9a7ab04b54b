#include "model/lp/lpStepBounds.h"

#include "model/network/aqueductStructures.h"
#include "model/network/modelUtils.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "platform/exception.h"
#include "tslib/errors.h"

#include <algorithm>
#include <array>

namespace model {

namespace {

using enum TLpColumnKind;

double entryAtStep(const std::vector<double>& values, int periodStep) {
    if (periodStep < 1 || static_cast<std::size_t>(periodStep) > values.size())
        throw platform::ERangeError();
    return values[static_cast<std::size_t>(periodStep - 1)];
}

// The flow bands of a river segment or an aqueduct: the part up to the lower flow bound, the part
// between the bounds and the part above the upper bound, as delivered flows.
struct FlowBands {
    double Minimum;
    double Between;
    double Excess;
};

// The bands of the column's river segment or aqueduct.
FlowBands flowBands(const TLpColumn& column, int periodStep, double totalInflow) {
    const TConduit& conduit = *column.Conduit;
    const double lower = conduit.FlowLowerBound;
    const double upper = conduit.FlowUpperBound;
    if (const TAqueduct* aqueduct = column.Aqueduct) {
        const double capacity = aqueduct->StepCapacity;
        const double delivered = 1 - AqueductStepLeakage(*aqueduct, periodStep);
        return {std::min(lower, capacity) * delivered,
                std::max(std::min(upper, capacity) - std::min(lower, capacity), 0.0) * delivered,
                std::max(capacity - upper, 0.0) * delivered};
    }
    // A river segment can carry no more than all of the step's inflow.
    const double delivered = 1 - column.River->LeakageCoefficient;
    return {lower * delivered,
            std::max(std::min(totalInflow, upper) - std::min(totalInflow, lower), 0.0) * delivered,
            std::max(totalInflow - upper, 0.0) * delivered};
}

double upperBound(const TLpColumn& column, int periodStep, double f, double totalInflow) {
    switch (column.Kind) {
    case lcRiverFlow:
    case lcAqueductFlow:
        return flowBands(column, periodStep, totalInflow).Between;
    case lcAqueductLeakage:
        return column.Aqueduct->StepCapacity * AqueductStepLeakage(*column.Aqueduct, periodStep);
    case lcRiverLeakage:
    case lcReservoirToStorage:
    case lcReservoirStorageRelease:
    case lcReservoirSpill:
    case lcBoreholeSpare:
    case lcNodeOutflow:
        return totalInflow;
    case lcReservoirRuleRelease: {
        const TReservoir& reservoir = *column.Reservoir;
        if (reservoir.OPER_RULE_TYPE != kParametricRule)
            return 0;
        return std::max(reservoir.AvailableWater - reservoir.RuleTarget, 0.0) / f;
    }
    case lcReservoirDeadStorage:
        return column.Reservoir->DeadVolume() / f;
    case lcReservoirStorage: {
        const TReservoir& reservoir = *column.Reservoir;
        return std::max(std::min(reservoir.Capacity(), reservoir.MaxVolumeBound) -
                            std::max(reservoir.MinVolumeBound, reservoir.DeadVolume()),
                        0.0) /
               f;
    }
    case lcBoreholePumping:
        return column.Group->PUMP_CAPACITY;
    case lcTargetConsumption: {
        const TTarget& target = *column.Target;
        return (1 - target.RETURN_RATIO) * entryAtStep(target.StepValues, periodStep) / f;
    }
    case lcTargetReturn: {
        const TTarget& target = *column.Target;
        return target.RETURN_RATIO * entryAtStep(target.StepValues, periodStep) / f;
    }
    case lcTargetMinFlow:
        return flowBands(column, periodStep, totalInflow).Minimum;
    case lcTargetExcessFlow:
        return flowBands(column, periodStep, totalInflow).Excess;
    case lcTargetMinVolume: {
        const TReservoir& reservoir = *column.Reservoir;
        return std::max(reservoir.MinVolumeBound - reservoir.DeadVolume(), 0.0) / f;
    }
    case lcTargetExcessVolume: {
        const TReservoir& reservoir = *column.Reservoir;
        return std::max(reservoir.Capacity() - std::max({reservoir.MinVolumeBound, reservoir.DeadVolume(),
                                                         reservoir.MaxVolumeBound}),
                        0.0) /
               f;
    }
    case lcTargetFirmPower:
        return std::min(column.Turbine->StepCapacity, column.Turbine->RequiredRelease / f);
    case lcPumpFlow:
        return column.Pump->StepCapacity;
    case lcTurbineFlow: {
        const TTurbine& turbine = *column.Turbine;
        return std::max(turbine.StepCapacity - turbine.RequiredRelease / f, 0.0);
    }
    }
    tslib::AssertionFailure();
}

} // namespace

double AqueductStepLeakage(const TAqueduct& aqueduct, int periodStep) {
    return entryAtStep(aqueduct.StepLeakage, periodStep);
}

double LpRightHandSide(const TLpRow& row, double monthFactor) {
    switch (row.Kind) {
    case TLpRowKind::lrRiverNode:
    case TLpRowKind::lrJunction:
        return -row.Node->ExternalInflow;
    case TLpRowKind::lrBorehole:
        return -row.Group->PUMP_CAPACITY;
    case TLpRowKind::lrReservoirInflow:
        return -row.Reservoir->AvailableWater / monthFactor;
    case TLpRowKind::lrReservoirStorage:
    case TLpRowKind::lrReservoirOutflow:
    case TLpRowKind::lrSystemBalance:
        return 0;
    }
    tslib::AssertionFailure();
}

double LpUpperBound(const TLpColumn& column, int periodStep, double monthFactor, double totalInflow) {
    const double bound = upperBound(column, periodStep, monthFactor, totalInflow);
    // An undefined bound passes on to the driver's check of the step, which names the step.
    tslib::Assert(!(bound < 0));
    return bound;
}

} // namespace model
