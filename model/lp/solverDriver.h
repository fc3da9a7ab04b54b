#pragma once

#include "model/lp/lpLayout.h"
#include "platform/exception.h"

#include <cstdint>
#include <span>
#include <string>

namespace model {

class TNetScenario;

// A failure of a solver driver, or a step its solver could not solve to optimality.
class ESolverDriverError : public platform::Exception {
public:
    using Exception::Exception;
};

// Hands the step's linear program to one solver and writes the solution back into the step fields
// of the network. Per run: Initialize once after the layout is built; per step, after the costs and
// the leakage and return-flow rows: Prepare, Solve and (unless the run was aborted) Update.
class TNetworkSimulationLpSolver {
public:
    // The formulation is the scenario's; both outlive the driver.
    TNetworkSimulationLpSolver(TNetScenario& scenario, TLpFormulation& formulation);
    virtual ~TNetworkSimulationLpSolver() = default;
    TNetworkSimulationLpSolver(const TNetworkSimulationLpSolver&) = delete;
    TNetworkSimulationLpSolver& operator=(const TNetworkSimulationLpSolver&) = delete;

    virtual void Initialize() = 0;
    virtual void Prepare() = 0;
    virtual void Solve() = 0;
    virtual void Update() = 0;

    // The continuity rows and the leakage, return-flow and paired-structure rows.
    int RowCount() const { return lp_.RowCount(); }
    int ColumnCount() const { return lp_.ColumnCount(); }

    // The right-hand side of the 1-based continuity row i; for the system-balance row it remembers i
    // in SystemBalanceRow and answers 0.
    double RightHandSide(int row);
    // The upper bound of the 1-based column j at period step p with month factor f; TotalInflow must be
    // the step's.
    double UpperBound(int column, int periodStep, double monthFactor) const;

    double TotalInflow = 0;
    std::int32_t SystemBalanceRow = 0;

protected:
    // A cost or a coefficient of the step's rows that is not a finite number raises
    // ESolverDriverError naming the step; the drivers check before they load the step, so that no
    // solver is handed such a program.
    void CheckStepCoefficients() const;
    // The costs alone, for a driver that has seen the coefficients finite on its own way through them.
    void CheckStepCosts() const;

    // The right-hand sides of every continuity row, the system-balance row closed by the step's total
    // inflow, and the upper bounds of every column; each span at least as long as its count. A value
    // that is not a finite number raises as above.
    void StepRhsAndBounds(std::span<double> rhs, std::span<double> upperBounds);

    // Writes the column values of the solved step into the step fields of the network.
    void WriteBack(std::span<const double> values) const;

    TNetScenario& scenario_;
    TLpFormulation& lp_;

private:
    double RightHandSide(int row, double monthFactor);
    [[noreturn]] void RefuseNonFinite(const std::string& what) const;
};

} // namespace model
