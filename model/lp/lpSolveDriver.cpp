#include "model/lp/lpSolveDriver.h"

#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "tslib/errors.h"

#include <limits>
#include <lpsolve/lp_lib.h>

namespace model {

using platform::N_;

namespace {

constexpr double kNotSet = std::numeric_limits<double>::quiet_NaN();

// A new lp_solve model that keeps quiet: lp_solve would otherwise report on the console.
lprec* newModel(int rows, int columns) {
    lprec* model = make_lp(rows, columns);
    if (!model)
        throw ESolverDriverError(platform::tr("Can't allocate memory for LP; probably out of memory."));
    set_verbose(model, NEUTRAL);
    return model;
}

// The reason lp_solve gives for a result other than optimal.
std::string_view solveFailure(int result) {
    switch (result) {
    case SUBOPTIMAL:
        return N_("The model is suboptimal.");
    case INFEASIBLE:
        return N_("The model is infeasible.");
    case UNBOUNDED:
        return N_("The model is unbounded.");
    case DEGENERATE:
        return N_("The model is degenerative.");
    case NUMFAILURE:
        return N_("lpsolve: A numerical failure was encountered.");
    case USERABORT:
        return N_("lpsolve: Calculation was aborted by the user.");
    case TIMEOUT:
        return N_("lpsolve: Timeout occurred.");
    case PROCFAIL:
        return N_("lpsolve: The branch-and-bound routine failed.");
    case PROCBREAK:
        return N_("lpsolve: The branch-and-bound was stopped because of a break.");
    case FEASFOUND:
        return N_("A feasible branch-and-bound solution was found.");
    case NOFEASFOUND:
        return N_("No feasible branch-and-bound solution has been found.");
    case NOMEMORY:
        return N_("lpsolve: Out of memory");
    default:
        tslib::AssertionFailure();
    }
}

} // namespace

TNetworkSimulationLpSolverLpSolve::TNetworkSimulationLpSolverLpSolve(TNetScenario& scenario,
                                                                     TLpFormulation& formulation)
    : TNetworkSimulationLpSolver(scenario, formulation) {
    // A placeholder until the run's model, so that the model can always be read.
    model_ = newModel(10, 10);
}

TNetworkSimulationLpSolverLpSolve::~TNetworkSimulationLpSolverLpSolve() {
    if (model_)
        delete_lp(model_);
}

void TNetworkSimulationLpSolverLpSolve::Check(bool succeeded, std::string_view operation,
                                              std::string_view function) const {
    if (!succeeded)
        throw ESolverDriverError(platform::formatText(
            platform::tr(
                "An unexpected error occurred in TNetworkSimulationLpSolverLpSolve.%s; calling %s failed."),
            operation, function));
}

void TNetworkSimulationLpSolverLpSolve::Initialize() {
    if (model_) {
        delete_lp(model_);
        model_ = nullptr;
    }
    const int rows = RowCount();
    const int columns = ColumnCount();
    model_ = newModel(rows, columns);

    // The continuity rows stay the same for the whole run.
    const int continuityRows = static_cast<int>(lp_.LpRows.size());
    for (int i = 0; i < continuityRows; ++i)
        for (int j = 0; j < columns; ++j)
            if (const double value = lp_.LpMatrix(i, j); value != 0)
                Check(set_mat(model_, i + 1, j + 1, value), "Initialize", "set_mat");
    for (int i = 1; i <= rows; ++i) {
        const bool pairRow = i > rows - lp_.LpPairRowCount;
        Check(set_constr_type(model_, i, pairRow ? LE : EQ), "Initialize", "set_constr_type");
        Check(set_rh(model_, i, pairRow ? 1 : 0), "Initialize", "set_rh");
    }

    const int stepRows = 1 + lp_.LpLeakageRowCount + lp_.LpReturnRowCount;
    loadedMatrix_.assign(static_cast<std::size_t>(stepRows) * static_cast<std::size_t>(columns), 0.0);
    loadedRhs_.assign(static_cast<std::size_t>(continuityRows), 0.0);
    loadedBounds_.assign(static_cast<std::size_t>(columns), kNotSet);
    rhs_.resize(static_cast<std::size_t>(continuityRows));
    bounds_.resize(static_cast<std::size_t>(columns));
}

void TNetworkSimulationLpSolverLpSolve::Prepare() {
    CheckStepCoefficients();
    PrepareMatrix();
    PrepareRhsAndBounds();
}

void TNetworkSimulationLpSolverLpSolve::SetEntry(int row, int column, double value) {
    // Row 0 is the objective; the step rows follow the continuity rows.
    const int stepRow = row == 0 ? 0 : row - static_cast<int>(lp_.LpRows.size());
    double& loaded =
        loadedMatrix_.at(static_cast<std::size_t>(stepRow) * static_cast<std::size_t>(ColumnCount()) +
                         static_cast<std::size_t>(column - 1));
    if (loaded == value)
        return;
    Check(set_mat(model_, row, column, value), "Prepare", "set_mat");
    loaded = value;
}

void TNetworkSimulationLpSolverLpSolve::PrepareMatrix() {
    const int continuityRows = static_cast<int>(lp_.LpRows.size());
    const int columns = ColumnCount();
    for (int i = 0; i < lp_.LpLeakageRowCount; ++i)
        for (int j = 0; j < columns; ++j)
            SetEntry(continuityRows + i + 1, j + 1, lp_.LpLeakageMatrix(i, j));
    for (int i = 0; i < lp_.LpReturnRowCount; ++i)
        for (int j = 0; j < columns; ++j)
            SetEntry(continuityRows + lp_.LpLeakageRowCount + i + 1, j + 1, lp_.LpReturnMatrix(i, j));
    for (int j = 0; j < columns; ++j) {
        if (j >= kLpMaxColumns)
            throw platform::ERangeError();
        SetEntry(0, j + 1, lp_.LpCosts[static_cast<std::size_t>(j)]);
    }
}

void TNetworkSimulationLpSolverLpSolve::PrepareRhsAndBounds() {
    StepRhsAndBounds(rhs_, bounds_);
    for (std::size_t i = 0; i < rhs_.size(); ++i)
        if (loadedRhs_[i] != rhs_[i]) {
            Check(set_rh(model_, static_cast<int>(i) + 1, rhs_[i]), "PrepareRhs", "set_rh");
            loadedRhs_[i] = rhs_[i];
        }
    for (std::size_t j = 0; j < bounds_.size(); ++j)
        if (loadedBounds_[j] != bounds_[j]) {
            Check(set_upbo(model_, static_cast<int>(j) + 1, bounds_[j]), "PrepareBounds", "set_upbo");
            loadedBounds_[j] = bounds_[j];
        }
}

void TNetworkSimulationLpSolverLpSolve::Solve() {
    const int result = solve(model_);
    if (result != OPTIMAL)
        throw ESolverDriverError(platform::tr(solveFailure(result)));
}

std::span<const double> TNetworkSimulationLpSolverLpSolve::ColumnValues() const {
    REAL* values = nullptr;
    Check(get_ptr_variables(model_, &values), "Update", "get_ptr_variables");
    return {values, static_cast<std::size_t>(ColumnCount())};
}

void TNetworkSimulationLpSolverLpSolve::Update() {
    WriteBack(ColumnValues());
}

} // namespace model
