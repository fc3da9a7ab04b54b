#include "model/lp/lpCosts.h"

#include "model/network/aqueductStructures.h"
#include "model/network/modelUtils.h"
#include "model/network/netScenario.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/textFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace model {

namespace {

using enum TLpColumnKind;

// Added to every real cost and between the layers.
constexpr double e = 0.00001;

// The costs of one step, priced layer by layer; S is the sum of the magnitudes priced so far.
class CostBuilder {
public:
    explicit CostBuilder(TLpFormulation& lp) : lp_(lp) { lp.LpCosts.fill(0); }

    // Every column of the given kinds, in column order.
    template <typename Visit> void forEach(std::initializer_list<TLpColumnKind> kinds, Visit visit) {
        // One bit per kind: the test runs for every column of every layer, every step.
        std::uint32_t wanted = 0;
        for (const TLpColumnKind kind : kinds)
            wanted |= bit(kind);
        for (int j = 0; j < lp_.ColumnCount(); ++j) {
            const TLpColumn& column = lp_.LpColumns[static_cast<std::size_t>(j)];
            if (wanted & bit(column.Kind))
                visit(column, cost(j));
        }
    }

    double& cost(int column) {
        if (column < 0 || column >= kLpMaxColumns)
            throw platform::ERangeError();
        return lp_.LpCosts[static_cast<std::size_t>(column)];
    }

    double S = 0;

private:
    static std::uint32_t bit(TLpColumnKind kind) {
        static_assert(static_cast<int>(lcNodeOutflow) < 32);
        return std::uint32_t{1} << static_cast<int>(kind);
    }

    TLpFormulation& lp_;
};

void priceRealCosts(CostBuilder& b) {
    b.forEach({lcAqueductFlow, lcAqueductLeakage, lcBoreholePumping, lcPumpFlow, lcTurbineFlow},
              [&b](const TLpColumn& column, double& cost) {
                  switch (column.Kind) {
                  case lcAqueductFlow:
                      cost = column.Aqueduct->UNIT_WATER_COST + e;
                      b.S += std::fabs(cost);
                      break;
                  case lcAqueductLeakage:
                      cost = std::max(0.0, column.Aqueduct->UNIT_WATER_COST) + e;
                      b.S += cost;
                      break;
                  case lcBoreholePumping:
                      cost = column.Group->SPEC_ENERGY + e;
                      b.S += cost;
                      break;
                  case lcPumpFlow: {
                      const TPump& pump = *column.Pump;
                      cost = pump.StepEnergyCoefficient * pump.Head / 100 + e;
                      b.S += cost;
                      break;
                  }
                  case lcTurbineFlow: {
                      const TTurbine& turbine = *column.Turbine;
                      cost = -(turbine.StepEnergyCoefficient * turbine.Head * turbine.SECOND_PROFIT) + e;
                      b.S += std::fabs(cost);
                      break;
                  }
                  default:
                      break;
                  }
              });
}

// Releasing the water above a reservoir's rule target pays off more than all real costs.
void priceRuleLayer(CostBuilder& b) {
    const double V = b.S + e;
    b.forEach({lcReservoirRuleRelease, lcReservoirStorageRelease},
              [&b, V](const TLpColumn& column, double& cost) {
                  cost = column.Kind == lcReservoirRuleRelease ? -V : e;
                  b.S += column.Kind == lcReservoirRuleRelease ? V : e;
              });
}

// Borehole groups are pushed off while the parametric reservoirs are full and on while they are low.
void priceBoreholeLayer(CostBuilder& b, double totalUsefulStorage, double availableStorageParametric) {
    if (!(totalUsefulStorage > 0))
        return;
    const double V = b.S + e;
    const double q = availableStorageParametric / totalUsefulStorage;
    b.forEach({lcBoreholePumping}, [&b, V, q](const TLpColumn& column, double& cost) {
        const TBoreholeGroup& group = *column.Group;
        if (q > group.THRESHOLD_UP) {
            cost = V;
            b.S += V;
        } else if (q < group.THRESHOLD_LO) {
            cost = -V;
            b.S += V;
        }
    });
}

void priceOutflowLayer(CostBuilder& b) {
    const double V = b.S + e;
    b.forEach({lcNodeOutflow}, [&b, V](const TLpColumn&, double& cost) {
        cost = V;
        b.S += V;
    });
}

// Priority 8 lowest to 1 highest; each level outweighs the levels below by the number of its columns.
void priceTargetLayers(CostBuilder& b) {
    // The target columns and their priorities, found once for all the levels.
    struct TargetColumn {
        TLpColumnKind kind;
        int priority;
        double* cost;
    };
    std::vector<TargetColumn> columns;
    b.forEach({lcTargetConsumption, lcTargetReturn, lcTargetMinFlow, lcTargetExcessFlow, lcTargetMinVolume,
               lcTargetExcessVolume, lcTargetFirmPower},
              [&columns](const TLpColumn& column, double& cost) {
                  columns.push_back({column.Kind, column.Target->PRIORITY, &cost});
              });
    double V = b.S + e;
    for (int level = 8; level >= 1; --level) {
        int n = 0;
        for (const TargetColumn& column : columns) {
            if (column.priority != level)
                continue;
            ++n;
            const bool excess = column.kind == lcTargetExcessFlow || column.kind == lcTargetExcessVolume;
            *column.cost = excess ? V : -V;
            b.S += V;
        }
        V = n * (V + e) + V;
    }
}

void priceStorageLayer(CostBuilder& b) {
    const double V = b.S + e;
    b.forEach({lcReservoirDeadStorage, lcReservoirSpill}, [&b, V](const TLpColumn& column, double& cost) {
        cost = column.Kind == lcReservoirDeadStorage ? -V : V;
        b.S += V;
    });
}

bool hasNoSpillTarget(const TNetScenario& scenario, const TNet* reservoir) {
    const auto& targets = scenario.Targets();
    return std::any_of(targets.begin(), targets.end(), [reservoir](const TTarget* target) {
        return target->CATEGORY == TTargetCategory::NoSpill && target->REF == reservoir;
    });
}

void priceNoSpillLayer(CostBuilder& b, const TNetScenario& scenario) {
    const double V = b.S + e;
    b.forEach({lcReservoirSpill}, [&b, &scenario, V](const TLpColumn& column, double& cost) {
        if (hasNoSpillTarget(scenario, column.Element))
            cost = 2 * V;
        b.S += cost;
    });
}

} // namespace

void BuildObjectiveCosts(const TNetScenario& scenario, TLpFormulation& lp,
                         double availableStorageParametric) {
    CostBuilder b(lp);
    priceRealCosts(b);
    priceRuleLayer(b);
    priceBoreholeLayer(b, scenario.TotalUsefulStorage(), availableStorageParametric);
    priceOutflowLayer(b);
    priceTargetLayers(b);
    priceStorageLayer(b);
    priceNoSpillLayer(b, scenario);

    const int d = OrderOfMagnitudeDifference(e, b.S);
    if (d >= 14)
        throw platform::Exception(platform::formatText(
            platform::tr(
                "The mathematical formulation of the problem may result to arithmetical instabilities "
                "during the simulation (diffOrderOfMagnitude=%d). Hints: Reduce the size of the network "
                "and/or reduce the number of targets"),
            d));
}

} // namespace model
