#pragma once

#include "model/lp/lpWorkingArrays.h"
#include "model/lp/solverDriver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {

// Solves the steps with the program's own solver library: every step builds the program in the
// scenario's working arrays, loads it, optimises, reads the solution and unloads it again.
class TNetworkSimulationLpSolverBellwyn : public TNetworkSimulationLpSolver {
public:
    // The working arrays are the scenario's and outlive the driver.
    TNetworkSimulationLpSolverBellwyn(TNetScenario& scenario, TLpFormulation& formulation,
                                      TLpWorkingArrays& arrays);

    // Refuses a program larger than the working arrays before the first step, and keeps the entries
    // of the rows that stay the same over the run.
    void Initialize() override;
    void Prepare() override;
    // A status other than optimal raises ESolverDriverError "Step <RunStep> LP Optimisation
    // Status:<status>"; -1 when the library could not load the program.
    void Solve() override;
    void Update() override;

private:
    // A row's non-zero coefficients, column by column, in row order.
    struct TColumnEntries {
        struct TEntry {
            std::int32_t Row;
            double Value;
        };
        void Gather(const TLpDenseMatrix& block, int firstRow, int columns);
        std::vector<TEntry> Entries;
        std::vector<std::size_t> Begin; // per column, and one past the last
    };

    // A coefficient of the leakage and return-flow rows that the steps write, and where the column
    // list holds it: nowhere while it is 0, since the list holds only non-zero coefficients.
    struct TStepCoefficient {
        static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
        const TLpDenseMatrix* Block;
        std::int32_t BlockRow;
        std::int32_t Column;
        std::int32_t Row; // in solver order
        std::size_t Slot = kNotListed;
    };

    void GatherStepCoefficients();
    // False when a changing coefficient is not a finite number.
    bool PrepareMatrix();
    // The whole column list, for the first step and whenever a changing coefficient becomes 0 or
    // stops being 0.
    void ListColumns();
    void PrepareRhsAndBounds();

    TLpWorkingArrays& w_;
    // The continuity rows and the paired-structure rows, which come before and after the rows that
    // change every step.
    TColumnEntries continuity_;
    TColumnEntries pairs_;
    // Column by column, in row order.
    std::vector<TStepCoefficient> changing_;
    std::vector<std::size_t> changingBegin_; // per column, and one past the last
    bool listed_ = false;
};

} // namespace model
