#pragma once

#include "model/lp/solverDriver.h"

#include <span>
#include <string_view>
#include <vector>

// lp_solve's model record; only the driver's source sees lp_solve itself.
struct _lprec;

namespace model {

// Solves the steps with lp_solve 5.5. One lp_solve model serves the whole run: Initialize loads the
// constant continuity rows, and every step sets only the coefficients, right-hand sides and bounds
// that differ from what the model holds. The model stays intact between steps, until the next
// Initialize or the driver's end.
class TNetworkSimulationLpSolverLpSolve : public TNetworkSimulationLpSolver {
public:
    TNetworkSimulationLpSolverLpSolve(TNetScenario& scenario, TLpFormulation& formulation);
    ~TNetworkSimulationLpSolverLpSolve() override;

    void Initialize() override;
    void Prepare() override;
    // Any result but optimal raises ESolverDriverError with lp_solve's reason.
    void Solve() override;
    void Update() override;

    // The column values of the last solve, column 1 first.
    std::span<const double> ColumnValues() const;

private:
    void PrepareMatrix();
    void PrepareRhsAndBounds();
    // Sets the entry when it differs from what the model holds.
    void SetEntry(int row, int column, double value);
    void Check(bool succeeded, std::string_view operation, std::string_view function) const;

    _lprec* model_ = nullptr;
    // What the model holds: the coefficients of the rows after the continuity rows (row-major) and
    // of the objective, the right-hand sides and the upper bounds. NaN marks "not yet set".
    std::vector<double> loadedMatrix_;
    std::vector<double> loadedRhs_;
    std::vector<double> loadedBounds_;
    std::vector<double> rhs_;
    std::vector<double> bounds_;
};

} // namespace model
