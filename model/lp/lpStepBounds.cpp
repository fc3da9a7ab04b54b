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

FlowBands flowBands(const TConduit& conduit, int periodStep, double totalInflow) {
    const double lower = conduit.FlowLowerBound;
    const double upper = conduit.FlowUpperBound;
    if (const auto* aqueduct = dynamic_cast<const TAqueduct*>(&conduit)) {
        const double capacity = aqueduct->StepCapacity;
        const double delivered = 1 - AqueductStepLeakage(*aqueduct, periodStep);
        return {std::min(lower, capacity) * delivered,
                std::max(std::min(upper, capacity) - std::min(lower, capacity), 0.0) * delivered,
                std::max(capacity - upper, 0.0) * delivered};
    }
    // A river segment can carry no more than all of the step's inflow.
    const auto& river = ElementAs<const TRiver>(&conduit);
    const double delivered = 1 - river.LeakageCoefficient;
    return {lower * delivered,
            std::max(std::min(totalInflow, upper) - std::min(totalInflow, lower), 0.0) * delivered,
            std::max(totalInflow - upper, 0.0) * delivered};
}

const TConduit& bandConduit(const TLpColumn& column) {
    return ElementAs<const TConduit>(ElementAs<TTarget>(column.Element).REF);
}

double upperBound(const TLpColumn& column, int periodStep, double f, double totalInflow) {
    switch (column.Kind) {
    case lcRiverFlow:
        return flowBands(ElementAs<TRiver>(column.Element), periodStep, totalInflow).Between;
    case lcAqueductFlow:
        return flowBands(ElementAs<TAqueduct>(column.Element), periodStep, totalInflow).Between;
    case lcAqueductLeakage: {
        const auto& aqueduct = ElementAs<TAqueduct>(column.Element);
        return aqueduct.StepCapacity * AqueductStepLeakage(aqueduct, periodStep);
    }
    case lcRiverLeakage:
    case lcReservoirToStorage:
    case lcReservoirStorageRelease:
    case lcReservoirSpill:
    case lcBoreholeSpare:
    case lcNodeOutflow:
        return totalInflow;
    case lcReservoirRuleRelease: {
        const auto& reservoir = ElementAs<TReservoir>(column.Element);
        if (reservoir.OPER_RULE_TYPE != kParametricRule)
            return 0;
        return std::max(reservoir.AvailableWater - reservoir.RuleTarget, 0.0) / f;
    }
    case lcReservoirDeadStorage:
        return ElementAs<TReservoir>(column.Element).DeadVolume() / f;
    case lcReservoirStorage: {
        const auto& reservoir = ElementAs<TReservoir>(column.Element);
        return std::max(std::min(reservoir.Capacity(), reservoir.MaxVolumeBound) -
                            std::max(reservoir.MinVolumeBound, reservoir.DeadVolume()),
                        0.0) /
               f;
    }
    case lcBoreholePumping:
        return ElementAs<TBoreholeGroup>(column.Element).PUMP_CAPACITY;
    case lcTargetConsumption: {
        const auto& target = ElementAs<TTarget>(column.Element);
        return (1 - target.RETURN_RATIO) * entryAtStep(target.StepValues, periodStep) / f;
    }
    case lcTargetReturn: {
        const auto& target = ElementAs<TTarget>(column.Element);
        return target.RETURN_RATIO * entryAtStep(target.StepValues, periodStep) / f;
    }
    case lcTargetMinFlow:
        return flowBands(bandConduit(column), periodStep, totalInflow).Minimum;
    case lcTargetExcessFlow:
        return flowBands(bandConduit(column), periodStep, totalInflow).Excess;
    case lcTargetMinVolume: {
        const auto& reservoir = ElementAs<TReservoir>(ElementAs<TTarget>(column.Element).REF);
        return std::max(reservoir.MinVolumeBound - reservoir.DeadVolume(), 0.0) / f;
    }
    case lcTargetExcessVolume: {
        const auto& reservoir = ElementAs<TReservoir>(ElementAs<TTarget>(column.Element).REF);
        return std::max(reservoir.Capacity() - std::max({reservoir.MinVolumeBound, reservoir.DeadVolume(),
                                                         reservoir.MaxVolumeBound}),
                        0.0) /
               f;
    }
    case lcTargetFirmPower: {
        const auto& turbine = ElementAs<TTurbine>(ElementAs<TTarget>(column.Element).REF);
        return std::min(turbine.StepCapacity, turbine.RequiredRelease / f);
    }
    case lcPumpFlow:
        return ElementAs<TPump>(column.Element).StepCapacity;
    case lcTurbineFlow: {
        const auto& turbine = ElementAs<TTurbine>(column.Element);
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
        return -ElementAs<TNode>(row.Element).ExternalInflow;
    case TLpRowKind::lrBorehole:
        return -ElementAs<TBoreholeGroup>(row.Element).PUMP_CAPACITY;
    case TLpRowKind::lrReservoirInflow:
        return -ElementAs<TReservoir>(row.Element).AvailableWater / monthFactor;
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
