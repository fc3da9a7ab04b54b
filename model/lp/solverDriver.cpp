#include "model/lp/solverDriver.h"

#include "model/lp/lpStepBounds.h"
#include "model/network/aqueductStructures.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "tslib/errors.h"

#include <cmath>
#include <string>

namespace model {

namespace {

using enum TLpColumnKind;

const TLpRow& rowAt(const TLpFormulation& lp, int row) {
    if (row < 1 || static_cast<std::size_t>(row) > lp.LpRows.size())
        throw platform::ERangeError();
    return lp.LpRows[static_cast<std::size_t>(row - 1)];
}

// "what %d" with the 0-based index as a 1-based number.
std::string numbered(const char* what, int index) {
    return platform::formatText(platform::tr(what), index + 1);
}

const TLpColumn& columnAt(const TLpFormulation& lp, int column) {
    if (column < 1 || column > lp.ColumnCount())
        throw platform::ERangeError();
    return lp.LpColumns[static_cast<std::size_t>(column - 1)];
}

double& deliveryOf(const TTarget& target) {
    auto& node = ElementAs<TNode>(target.REF);
    return target.CATEGORY == TTargetCategory::Irrigation ? node.IrrigationDelivery : node.SupplyDelivery;
}

void writeColumn(const TLpColumn& column, double v, double f) {
    switch (column.Kind) {
    case lcRiverFlow:
    case lcAqueductFlow:
    case lcPumpFlow:
    case lcTurbineFlow:
        ElementAs<TConduit>(column.Element).Discharge += v;
        return;
    case lcTargetMinFlow:
    case lcTargetExcessFlow:
    case lcTargetFirmPower:
        ElementAs<TConduit>(ElementAs<TTarget>(column.Element).REF).Discharge += v;
        return;
    case lcRiverLeakage:
        ElementAs<TRiver>(column.Element).LeakageLoss = v;
        return;
    case lcAqueductLeakage:
        ElementAs<TAqueduct>(column.Element).Leakage = v;
        return;
    case lcReservoirRuleRelease:
    case lcReservoirStorageRelease:
        ElementAs<TReservoir>(column.Element).Release += v;
        return;
    case lcReservoirDeadStorage:
    case lcReservoirStorage:
        ElementAs<TReservoir>(column.Element).Storage += v * f;
        return;
    case lcTargetMinVolume:
    case lcTargetExcessVolume:
        ElementAs<TReservoir>(ElementAs<TTarget>(column.Element).REF).Storage += v * f;
        return;
    case lcReservoirSpill:
        ElementAs<TReservoir>(column.Element).Spill = v * f;
        return;
    case lcBoreholePumping: {
        auto& group = ElementAs<TBoreholeGroup>(column.Element);
        group.PumpedDischarge = v;
        ElementAs<TNode>(group.NODE).BoreholeInflow += v;
        return;
    }
    case lcTargetConsumption: {
        auto& target = ElementAs<TTarget>(column.Element);
        target.Supplied = v * f;
        deliveryOf(target) += v * f;
        return;
    }
    case lcTargetReturn: {
        const auto& target = ElementAs<TTarget>(column.Element);
        deliveryOf(target) += v * f;
        // A node may be the return node of several targets: it receives all of their returns.
        ElementAs<TNode>(target.RETURN_NODE).ReturnInflow += v * f;
        return;
    }
    case lcNodeOutflow:
        ElementAs<TNode>(column.Element).DownstreamOutflow = v;
        return;
    case lcReservoirToStorage:
    case lcBoreholeSpare:
        return;
    }
    tslib::AssertionFailure();
}

} // namespace

TNetworkSimulationLpSolver::TNetworkSimulationLpSolver(TNetScenario& scenario, TLpFormulation& formulation)
    : scenario_(scenario), lp_(formulation) {}

double TNetworkSimulationLpSolver::RightHandSide(int row) {
    return RightHandSide(row, StepMonthFactor(scenario_));
}

double TNetworkSimulationLpSolver::RightHandSide(int row, double monthFactor) {
    const TLpRow& entry = rowAt(lp_, row);
    if (entry.Kind == TLpRowKind::lrSystemBalance)
        SystemBalanceRow = row;
    return LpRightHandSide(entry, monthFactor);
}

double TNetworkSimulationLpSolver::UpperBound(int column, int periodStep, double monthFactor) const {
    return LpUpperBound(columnAt(lp_, column), periodStep, monthFactor, TotalInflow);
}

void TNetworkSimulationLpSolver::StepRhsAndBounds(std::span<double> rhs, std::span<double> upperBounds) {
    const int rows = static_cast<int>(lp_.LpRows.size());
    if (rhs.size() < static_cast<std::size_t>(rows) ||
        upperBounds.size() < static_cast<std::size_t>(ColumnCount()))
        throw platform::ERangeError();
    // The step's month, decoded once for every row and column.
    const double f = StepMonthFactor(scenario_);
    TotalInflow = 0;
    SystemBalanceRow = 0;
    for (int i = 1; i <= rows; ++i) {
        const double v = RightHandSide(i, f);
        rhs[static_cast<std::size_t>(i - 1)] = v;
        TotalInflow -= v;
    }
    tslib::Assert(SystemBalanceRow >= 1);
    rhs[static_cast<std::size_t>(SystemBalanceRow - 1)] = TotalInflow;

    for (int j = 1; j <= ColumnCount(); ++j)
        upperBounds[static_cast<std::size_t>(j - 1)] = UpperBound(j, scenario_.PeriodStep(), f);
    for (int i = 0; i < rows; ++i)
        if (!std::isfinite(rhs[static_cast<std::size_t>(i)]))
            RefuseNonFinite(numbered("right-hand side of row %d", i));
    for (int j = 0; j < ColumnCount(); ++j)
        if (!std::isfinite(upperBounds[static_cast<std::size_t>(j)]))
            RefuseNonFinite(numbered("upper bound of column %d", j));
}

void TNetworkSimulationLpSolver::CheckStepCosts() const {
    const int columns = ColumnCount();
    for (int j = 0; j < columns; ++j)
        if (!std::isfinite(lp_.LpCosts[static_cast<std::size_t>(j)]))
            RefuseNonFinite(numbered("cost of column %d", j));
}

void TNetworkSimulationLpSolver::CheckStepCoefficients() const {
    CheckStepCosts();
    // The continuity rows hold constant unit coefficients and the paired-structure rows none; the
    // leakage and return-flow rows change every step.
    int firstRow = static_cast<int>(lp_.LpRows.size());
    for (const TLpDenseMatrix* block : {&lp_.LpLeakageMatrix, &lp_.LpReturnMatrix}) {
        for (int i = 0; i < block->Rows(); ++i)
            for (int j = 0; j < block->Columns(); ++j)
                if (!std::isfinite((*block)(i, j)))
                    RefuseNonFinite(platform::formatText(platform::tr("coefficient of row %d, column %d"),
                                                         firstRow + i + 1, j + 1));
        firstRow += block->Rows();
    }
}

void TNetworkSimulationLpSolver::RefuseNonFinite(const std::string& what) const {
    throw ESolverDriverError(platform::formatText(
        platform::tr("Step %s: The %s of the linear program is not a finite number. The simulation stops."),
        platform::formatInteger(scenario_.RunStep()), what));
}

void TNetworkSimulationLpSolver::WriteBack(std::span<const double> values) const {
    if (values.size() < static_cast<std::size_t>(ColumnCount()))
        throw platform::ERangeError();
    const double f = StepMonthFactor(scenario_);
    for (int j = 0; j < ColumnCount(); ++j)
        writeColumn(lp_.LpColumns[static_cast<std::size_t>(j)], values[static_cast<std::size_t>(j)], f);
}

} // namespace model
