#include "model/lp/lindralDriver.h"

#include "model/network/netScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"

#include <algorithm>
#include <lindral.h>

namespace model {

namespace {

// Every failure the library reports is also shown in its message box.
constexpr int kShowErrorsParameter = 990;
// No solver status has this value: the program could not even be loaded.
constexpr int kNotLoaded = -1;
// The pricing tolerance of a loaded problem, and the value the step programs need: the library's
// default of 1e-5 equals the smallest cost layer of the step program, and the engine prices scaled
// costs, on which that layer can shrink by a few binary orders of magnitude. The library's lowest
// tolerance keeps every layer visible; being a parameter of the problem, it ends with the unload.
constexpr int kPricingToleranceParameter = 1014;
constexpr double kPricingTolerance = 1e-9;

// A library problem that is unloaded however the step ends.
class LoadedProblem {
public:
    explicit LoadedProblem(HPROBLEM handle) : handle_(handle) {}
    ~LoadedProblem() { unloadprob(&handle_); }
    LoadedProblem(const LoadedProblem&) = delete;
    LoadedProblem& operator=(const LoadedProblem&) = delete;
    HPROBLEM get() const { return handle_; }

private:
    HPROBLEM handle_;
};

} // namespace

TNetworkSimulationLpSolverBellwyn::TNetworkSimulationLpSolverBellwyn(TNetScenario& scenario,
                                                                     TLpFormulation& formulation,
                                                                     TLpWorkingArrays& arrays)
    : TNetworkSimulationLpSolver(scenario, formulation), w_(arrays) {}

void TNetworkSimulationLpSolverBellwyn::Initialize() {
    std::fill(w_.LpMatVal.begin(), w_.LpMatVal.end(), 0.0);
    std::fill(w_.LpMatInd.begin(), w_.LpMatInd.end(), 0);
    std::fill(w_.LpMatBeg.begin(), w_.LpMatBeg.end(), 0);
    std::fill(w_.LpMatCnt.begin(), w_.LpMatCnt.end(), 0);

    const int n = RowCount();
    if (n > kLpMaxRows)
        throw ESolverDriverError(
            platform::formatText(platform::tr("The number of constraints (%s) exceeds the maximum (%s)."),
                                 platform::formatInteger(n), platform::formatInteger(kLpMaxRows)));
    CheckLpColumnCount(lp_);

    const int equalities = n - lp_.LpPairRowCount;
    for (int i = 0; i < n; ++i) {
        w_.LpSense[static_cast<std::size_t>(i)] = i < equalities ? 'E' : 'L';
        w_.LpRhs[static_cast<std::size_t>(i)] = i < equalities ? 0 : 1;
    }
    w_.LpLowerBounds.fill(0);
    w_.LpUpperBounds.fill(0);
    w_.LpSolution.fill(0);
    w_.LpObjective.fill(0);
}

void TNetworkSimulationLpSolverBellwyn::Prepare() {
    CheckStepCoefficients();
    PrepareMatrix();
    PrepareRhsAndBounds();
}

void TNetworkSimulationLpSolverBellwyn::PrepareMatrix() {
    const TLpDenseMatrix* blocks[] = {&lp_.LpMatrix, &lp_.LpLeakageMatrix, &lp_.LpReturnMatrix,
                                      &lp_.LpPairMatrix};
    std::size_t k = 0;
    for (int j = 0; j < ColumnCount(); ++j) {
        if (j > kLpMaxColumns)
            throw platform::ERangeError();
        w_.LpMatBeg[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(k);
        std::int32_t count = 0;
        int row = 0;
        for (const TLpDenseMatrix* block : blocks)
            for (int i = 0; i < block->Rows(); ++i, ++row)
                if (const double value = (*block)(i, j); value != 0) {
                    if (k >= w_.LpMatVal.size())
                        throw platform::ERangeError();
                    w_.LpMatVal[k] = value;
                    w_.LpMatInd[k] = row;
                    ++k;
                    ++count;
                }
        w_.LpMatCnt[static_cast<std::size_t>(j)] = count;
    }
}

void TNetworkSimulationLpSolverBellwyn::PrepareRhsAndBounds() {
    w_.LpSolution.fill(0);
    // The extra rows keep the right-hand sides Initialize gave them.
    StepRhsAndBounds(w_.LpRhs, w_.LpUpperBounds);
}

void TNetworkSimulationLpSolverBellwyn::Solve() {
    const int m = ColumnCount();
    const int n = RowCount();
    std::copy_n(lp_.LpCosts.begin(), m, w_.LpObjective.begin());
    setintparam(LINDRAL_ALL_PROBLEMS, kShowErrorsParameter, 1);

    double notSupplied = -1.0;
    int status = kNotLoaded;
    double objective = 0;
    {
        const LoadedProblem problem(loadlp(
            "network simulation step", m, n, 1, w_.LpObjective.data(), w_.LpRhs.data(), w_.LpSense.data(),
            w_.LpMatBeg.data(), w_.LpMatCnt.data(), w_.LpMatInd.data(), w_.LpMatVal.data(),
            w_.LpLowerBounds.data(), w_.LpUpperBounds.data(), &notSupplied, m, n, m * n));
        // A program that failed to load has had its message already; the tolerance would add one.
        if (problem.get())
            setdblparam(problem.get(), kPricingToleranceParameter, kPricingTolerance);
        optimize(problem.get());
        solution(problem.get(), &status, &objective, w_.LpSolution.data(), &notSupplied, &notSupplied,
                 &notSupplied);
    }
    // A step that is not solved to optimality leaves nothing sound to read back: stop the run.
    if (status != LINDRAL_OPTIMAL)
        throw ESolverDriverError("Step " + platform::formatInteger(scenario_.RunStep()) +
                                 " LP Optimisation Status:" + platform::formatInteger(status));
}

void TNetworkSimulationLpSolverBellwyn::Update() {
    WriteBack(w_.LpSolution);
}

} // namespace model
