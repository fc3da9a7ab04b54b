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

double& deliveryOf(const TLpColumn& column) {
    return column.Target->CATEGORY == TTargetCategory::Irrigation ? column.Node->IrrigationDelivery
                                                                  : column.Node->SupplyDelivery;
}

void writeColumn(const TLpColumn& column, double v, double f) {
    switch (column.Kind) {
    case lcRiverFlow:
    case lcAqueductFlow:
    case lcPumpFlow:
    case lcTurbineFlow:
    case lcTargetMinFlow:
    case lcTargetExcessFlow:
    case lcTargetFirmPower:
        column.Conduit->Discharge += v;
        return;
    case lcRiverLeakage:
        column.River->LeakageLoss = v;
        return;
    case lcAqueductLeakage:
        column.Aqueduct->Leakage = v;
        return;
    case lcReservoirRuleRelease:
    case lcReservoirStorageRelease:
        column.Reservoir->Release += v;
        return;
    case lcReservoirDeadStorage:
    case lcReservoirStorage:
    case lcTargetMinVolume:
    case lcTargetExcessVolume:
        column.Reservoir->Storage += v * f;
        return;
    case lcReservoirSpill:
        column.Reservoir->Spill = v * f;
        return;
    case lcBoreholePumping:
        column.Group->PumpedDischarge = v;
        column.Node->BoreholeInflow += v;
        return;
    case lcTargetConsumption:
        column.Target->Supplied = v * f;
        deliveryOf(column) += v * f;
        return;
    case lcTargetReturn:
        deliveryOf(column) += v * f;
        // A node may be the return node of several targets: it receives all of their returns.
        column.ReturnNode->ReturnInflow += v * f;
        return;
    case lcNodeOutflow:
        column.Node->DownstreamOutflow = v;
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
