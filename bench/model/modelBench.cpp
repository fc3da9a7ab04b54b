// The step programs of a simulation solved through the two drivers, and the lp_solve driver against a
// driver that rewrites lp_solve's whole matrix every step (the way that was measured and dropped).
#include "model/lp/lindralDriver.h"
#include "model/lp/lpCosts.h"
#include "model/lp/lpMatrix.h"
#include "model/lp/lpSolveDriver.h"
#include "model/lp/lpStepBounds.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/netScenario.h"
#include "model/network/netSession.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <lpsolve/lp_lib.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace model;

// A chain of sub-basins: a river node with inflow feeds a reservoir, which spills and releases down
// the river to the next sub-basin and supplies a junction through a leaking aqueduct; the junction
// has a borehole group and a supply target that returns part of its water downstream. Each sub-basin
// is 18 columns and 9 rows of the step program.
class BasinChain {
public:
    explicit BasinChain(int basins) : scenario_(std::make_unique<TNetScenario>(session_)) {
        scenario_->SetCurrentYear(1);
        TNode* upstream = nullptr;
        for (int k = 0; k < basins; ++k) {
            auto* inlet = new TRiverNode(*scenario_);
            inlets_.push_back(inlet);
            if (upstream)
                conduit<TRiver>(upstream, inlet);
            auto* reservoir = new TReservoir(*scenario_);
            reservoir->reservoir_hsvb = {{100, 110, 120}, {1, 2, 3}, {10, 60, 110}};
            reservoir->SetMIN_LEVEL(90);
            reservoir->SetMAX_LEVEL(130);
            reservoir->SPILL_NODE = inlet;
            reservoirs_.push_back(reservoir);
            conduit<TRiver>(inlet, reservoir);
            auto* junction = new TJunction(*scenario_);
            auto* aqueduct = conduit<TAqueduct>(reservoir, junction);
            aqueduct->StepCapacity = 8;
            aqueduct->UNIT_WATER_COST = 0.1;
            aqueduct->leakage_conduit = {{0, 0.1}};
            aqueduct->StepLeakage.assign(static_cast<std::size_t>(scenario_->NrSteps()),
                                         0.05 + 0.01 * (k % 5));
            auto* group = new TBoreholeGroup(*scenario_);
            group->NODE = junction;
            group->PUMP_CAPACITY = 2;
            group->SPEC_ENERGY = 0.4;
            group->THRESHOLD_LO = 0.2;
            group->THRESHOLD_UP = 0.8;
            auto* supply = new TTarget(*scenario_);
            supply->CATEGORY = TTargetCategory::WaterSupply;
            supply->REF = junction;
            supply->PRIORITY = 1 + k % 2;
            supply->RETURN_NODE = inlet;
            supply->RETURN_RATIO = 0.2;
            supply->StepValues.assign(static_cast<std::size_t>(scenario_->NrSteps()), 12.0 + k % 3);
            auto* minFlow = new TTarget(*scenario_);
            minFlow->CATEGORY = TTargetCategory::MinFlow;
            minFlow->PRIORITY = 3;
            minFlow->StepValues.assign(static_cast<std::size_t>(scenario_->NrSteps()), 1.0);
            upstream = reservoir;
            minFlows_.push_back(minFlow);
        }
        // The last reservoir releases into a terminal river node.
        auto* outlet = new TRiverNode(*scenario_);
        for (std::size_t k = 0; k < minFlows_.size(); ++k) {
            auto* river = conduit<TRiver>(reservoirs_[k], k + 1 < inlets_.size() ? inlets_[k + 1] : outlet);
            river->LeakageCoefficient = 0.02;
            river->FlowLowerBound = 1.0 / 0.98;
            minFlows_[k]->REF = river;
        }
        BuildLpStructure(*scenario_, lp);
    }

    TNetScenario& scenario() { return *scenario_; }

    // The inputs of step n of a year: inflows and reservoir water vary from step to step.
    void prepareStep(int n) {
        scenario_->SetCurrentStep(1 + n % 12);
        for (std::size_t k = 0; k < inlets_.size(); ++k)
            inlets_[k]->ExternalInflow = 3 + 2 * std::sin(0.5 * n + static_cast<double>(k));
        double parametric = 0;
        for (std::size_t k = 0; k < reservoirs_.size(); ++k) {
            auto* reservoir = reservoirs_[k];
            reservoir->AvailableWater = 40 + 30 * std::cos(0.3 * n + static_cast<double>(k));
            reservoir->RuleTarget = 50;
            reservoir->Storage = 0;
            parametric += std::max(reservoir->AvailableWater - reservoir->DeadVolume(), 0.0);
        }
        BuildObjectiveCosts(*scenario_, lp, parametric);
        BuildLeakageRows(*scenario_, lp);
        BuildReturnFlowRows(*scenario_, lp);
    }

    TLpFormulation lp;

private:
    template <typename T> T* conduit(TNode* up, TNode* down) {
        auto* item = new T(*scenario_);
        item->NODE_UP = up;
        item->NODE_DOWN = down;
        return item;
    }

    TNetSession session_;
    std::unique_ptr<TNetScenario> scenario_;
    std::vector<TRiverNode*> inlets_;
    std::vector<TReservoir*> reservoirs_;
    std::vector<TTarget*> minFlows_;
};

// One lp_solve model for the run whose every coefficient, zeros included, is written again each step.
class FullMatrixLpSolveDriver : public TNetworkSimulationLpSolver {
public:
    using TNetworkSimulationLpSolver::TNetworkSimulationLpSolver;
    ~FullMatrixLpSolveDriver() override {
        if (model_)
            delete_lp(model_);
    }

    void Initialize() override {
        model_ = make_lp(RowCount(), ColumnCount());
        set_verbose(model_, NEUTRAL);
        for (int i = RowCount(); i >= 0; --i)
            for (int j = ColumnCount(); j >= 1; --j)
                set_mat(model_, i, j, 0);
        for (int j = ColumnCount(); j >= 1; --j)
            set_upbo(model_, j, 0);
        for (int i = 1; i <= RowCount(); ++i) {
            const bool pairRow = i > RowCount() - lp_.LpPairRowCount;
            set_constr_type(model_, i, pairRow ? LE : EQ);
            set_rh(model_, i, pairRow ? 1 : 0);
        }
    }

    void Prepare() override {
        for (int i = 0; i < RowCount(); ++i)
            for (int j = 0; j < ColumnCount(); ++j)
                set_mat(model_, i + 1, j + 1, lp_.Coefficient(i, j));
        for (int j = 0; j < ColumnCount(); ++j)
            set_mat(model_, 0, j + 1, lp_.LpCosts[static_cast<std::size_t>(j)]);
        TotalInflow = 0;
        SystemBalanceRow = 0;
        for (int i = 1; i <= static_cast<int>(lp_.LpRows.size()); ++i) {
            const double v = RightHandSide(i);
            set_rh(model_, i, v);
            TotalInflow -= v;
        }
        set_rh(model_, SystemBalanceRow, TotalInflow);
        const double f = StepMonthFactor(scenario_);
        for (int j = 1; j <= ColumnCount(); ++j)
            set_upbo(model_, j, UpperBound(j, scenario_.PeriodStep(), f));
    }

    void Solve() override {
        if (solve(model_) != OPTIMAL)
            throw std::runtime_error("not optimal");
    }

    void Update() override {
        double* values = nullptr;
        get_ptr_variables(model_, &values);
        WriteBack(std::span<const double>(values, static_cast<std::size_t>(ColumnCount())));
    }

private:
    lprec* model_ = nullptr;
};

enum class Driver { LpSolve, LpSolveFullMatrix, Lindral };

void runSteps(benchmark::State& state, Driver kind) {
    BasinChain chain(static_cast<int>(state.range(0)));
    auto arrays = std::make_unique<TLpWorkingArrays>();
    std::unique_ptr<TNetworkSimulationLpSolver> driver;
    switch (kind) {
    case Driver::LpSolve:
        driver = std::make_unique<TNetworkSimulationLpSolverLpSolve>(chain.scenario(), chain.lp);
        break;
    case Driver::LpSolveFullMatrix:
        driver = std::make_unique<FullMatrixLpSolveDriver>(chain.scenario(), chain.lp);
        break;
    case Driver::Lindral:
        driver = std::make_unique<TNetworkSimulationLpSolverBellwyn>(chain.scenario(), chain.lp, *arrays);
        break;
    }
    driver->Initialize();
    int step = 0;
    for (auto _ : state) {
        chain.prepareStep(step++);
        driver->Prepare();
        driver->Solve();
        driver->Update();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["columns"] = chain.lp.ColumnCount();
    state.counters["rows"] = chain.lp.RowCount();
}

void BM_StepLpSolve(benchmark::State& state) {
    runSteps(state, Driver::LpSolve);
}
void BM_StepLpSolveFullMatrix(benchmark::State& state) {
    runSteps(state, Driver::LpSolveFullMatrix);
}
void BM_StepLindral(benchmark::State& state) {
    runSteps(state, Driver::Lindral);
}

// 1, 4, 8 and 13 sub-basins: 18 to 234 columns.
BENCHMARK(BM_StepLpSolve)->Arg(1)->Arg(4)->Arg(8)->Arg(13);
BENCHMARK(BM_StepLpSolveFullMatrix)->Arg(1)->Arg(4)->Arg(8)->Arg(13);
BENCHMARK(BM_StepLindral)->Arg(1)->Arg(4)->Arg(8)->Arg(13);

} // namespace

BENCHMARK_MAIN();
