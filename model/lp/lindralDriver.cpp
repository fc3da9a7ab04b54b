#include "model/lp/lindralDriver.h"

#include "model/network/netScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "tslib/errors.h"

#include <algorithm>
#include <cmath>
#include <lindral.h>
#include <utility>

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

    continuity_.Gather(lp_.LpMatrix, 0, ColumnCount());
    pairs_.Gather(lp_.LpPairMatrix, n - lp_.LpPairRowCount, ColumnCount());
    GatherStepCoefficients();
    listed_ = false;
}

void TNetworkSimulationLpSolverBellwyn::GatherStepCoefficients() {
    std::vector<std::vector<TStepCoefficient>> perColumn(static_cast<std::size_t>(ColumnCount()));
    int row = static_cast<int>(lp_.LpRows.size());
    for (const auto& [block, pattern] : {std::pair{&lp_.LpLeakageMatrix, &lp_.LpLeakagePattern},
                                         std::pair{&lp_.LpReturnMatrix, &lp_.LpReturnPattern}})
        for (std::size_t i = 0; i < pattern->size(); ++i, ++row)
            for (const TLpFormulation::TStepEntry& entry : (*pattern)[i])
                perColumn.at(static_cast<std::size_t>(entry.Column))
                    .push_back({block, static_cast<std::int32_t>(i), entry.Column, row});
    changing_.clear();
    changingBegin_.clear();
    for (const auto& column : perColumn) {
        changingBegin_.push_back(changing_.size());
        changing_.insert(changing_.end(), column.begin(), column.end());
    }
    changingBegin_.push_back(changing_.size());
}

void TNetworkSimulationLpSolverBellwyn::Prepare() {
    // The matrix pass meets every changing coefficient; only when one is not finite does the full
    // check run again, to name the first value it refuses.
    if (PrepareMatrix())
        CheckStepCosts();
    else
        CheckStepCoefficients();
    PrepareRhsAndBounds();
}

void TNetworkSimulationLpSolverBellwyn::TColumnEntries::Gather(const TLpDenseMatrix& block, int firstRow,
                                                               int columns) {
    Entries.clear();
    Begin.assign(static_cast<std::size_t>(columns) + 1, 0);
    for (int j = 0; j < columns; ++j) {
        Begin[static_cast<std::size_t>(j)] = Entries.size();
        for (int i = 0; i < block.Rows(); ++i)
            if (const double value = block(i, j); value != 0)
                Entries.push_back({firstRow + i, value});
    }
    Begin[static_cast<std::size_t>(columns)] = Entries.size();
}

// Only the coefficients the steps write are read again, and written into the place the column list
// holds them in; the library reads the list without changing it.
bool TNetworkSimulationLpSolverBellwyn::PrepareMatrix() {
    // The layout must be the one Initialize gathered the rows of.
    tslib::Assert(changingBegin_.size() == static_cast<std::size_t>(ColumnCount()) + 1);
    bool finite = true;
    bool sameList = listed_;
    for (const TStepCoefficient& c : changing_) {
        const double value = (*c.Block)(c.BlockRow, c.Column);
        finite = finite && std::isfinite(value);
        if ((value != 0) != (c.Slot != TStepCoefficient::kNotListed))
            sameList = false;
        else if (value != 0)
            w_.LpMatVal[c.Slot] = value;
    }
    if (!sameList)
        ListColumns();
    return finite;
}

void TNetworkSimulationLpSolverBellwyn::ListColumns() {
    std::size_t k = 0;
    const auto add = [this, &k](std::int32_t row, double value) {
        if (k >= w_.LpMatVal.size())
            throw platform::ERangeError();
        w_.LpMatVal[k] = value;
        w_.LpMatInd[k] = row;
        return k++;
    };
    const auto addConstant = [&add](const TColumnEntries& rows, std::size_t j) {
        for (std::size_t e = rows.Begin[j]; e < rows.Begin[j + 1]; ++e)
            add(rows.Entries[e].Row, rows.Entries[e].Value);
    };
    for (std::size_t j = 0; j < static_cast<std::size_t>(ColumnCount()); ++j) {
        w_.LpMatBeg[j] = static_cast<std::int32_t>(k);
        addConstant(continuity_, j);
        for (std::size_t e = changingBegin_[j]; e < changingBegin_[j + 1]; ++e) {
            TStepCoefficient& c = changing_[e];
            const double value = (*c.Block)(c.BlockRow, c.Column);
            c.Slot = value != 0 ? add(c.Row, value) : TStepCoefficient::kNotListed;
        }
        addConstant(pairs_, j);
        w_.LpMatCnt[j] = static_cast<std::int32_t>(k) - w_.LpMatBeg[j];
    }
    listed_ = true;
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
