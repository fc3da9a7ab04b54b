// The nonlinear engines through the public interface: the reduced-gradient engine on a chained
// Rosenbrock function of growing size (differenced or supplied derivatives) and the population search on
// a sum of absolute values, also drawing large starting populations.
#include <benchmark/benchmark.h>
#include <cmath>
#include <lindral.h>
#include <vector>

namespace {

int evaluations = 0;

int chainedRosenbrock(HPROBLEM, int numcols, int, double* objval, double*, double* x, int, int) {
    ++evaluations;
    double sum = 0.0;
    for (int i = 0; i + 1 < numcols; ++i) {
        const double valley = x[i + 1] - x[i] * x[i];
        sum += 100.0 * valley * valley + (1.0 - x[i]) * (1.0 - x[i]);
    }
    *objval = sum;
    return 0;
}

int chainedGradient(HPROBLEM, int numcols, int, int, double*, double* obj, int*, int*, int*, double*,
                    double* x, char*, char*) {
    for (int i = 0; i < numcols; ++i) {
        obj[i] = 0.0;
    }
    for (int i = 0; i + 1 < numcols; ++i) {
        const double valley = x[i + 1] - x[i] * x[i];
        obj[i] += -400.0 * x[i] * valley - 2.0 * (1.0 - x[i]);
        obj[i + 1] += 200.0 * valley;
    }
    return 0;
}

int absoluteValues(HPROBLEM, int numcols, int, double* objval, double*, double* x, int, int) {
    double sum = 0.0;
    for (int i = 0; i < numcols; ++i) {
        sum += std::fabs(x[i] - 0.5 * i);
    }
    *objval = sum;
    return 0;
}

void solveChained(benchmark::State& state, bool supplied) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> obj(n, 0.0), lb(n, -5.0), ub(n, 5.0), start(n), x(n), matval(1, 0.0), rhs(1, 0.0);
    std::vector<char> sense(1, 'L');
    int marker = -1;
    int status = 0;
    double objective = 0.0;
    evaluations = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            start[i] = i % 2 == 0 ? -1.2 : 1.0;
        }
        HPROBLEM lp = loadnlp("chained", n, 0, 1, obj.data(), rhs.data(), sense.data(), &marker, &marker,
                              &marker, matval.data(), start.data(), lb.data(), ub.data(), nullptr, 0,
                              &chainedRosenbrock, supplied ? &chainedGradient : nullptr);
        setintparam(lp, 5011, supplied ? 2 : 0);
        optimize(lp);
        solution(lp, &status, &objective, x.data(), nullptr, nullptr, nullptr);
        unloadprob(&lp);
    }
    state.counters["objective"] = objective;
    state.counters["status"] = status;
    state.counters["evaluations"] = benchmark::Counter(evaluations, benchmark::Counter::kAvgIterations);
}

void BM_ReducedGradientDifferences(benchmark::State& state) {
    solveChained(state, false);
}
BENCHMARK(BM_ReducedGradientDifferences)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ReducedGradientSuppliedGradient(benchmark::State& state) {
    solveChained(state, true);
}
BENCHMARK(BM_ReducedGradientSuppliedGradient)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PopulationSearch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> obj(n, 0.0), lb(n, -10.0), ub(n, 10.0), start(n, 3.0), x(n), matval(1, 0.0),
        rhs(1, 0.0);
    std::vector<char> sense(1, 'L'), objtype(n, 'D'), matvaltype(1, 'D');
    int marker = -1;
    int status = 0;
    double objective = 0.0;
    for (auto _ : state) {
        HPROBLEM lp =
            loadnlp("absolute", n, 0, 1, obj.data(), rhs.data(), sense.data(), &marker, &marker, &marker,
                    matval.data(), start.data(), lb.data(), ub.data(), nullptr, 0, &absoluteValues, nullptr);
        loadnltype(lp, objtype.data(), matvaltype.data());
        // Runs that never meet the convergence test end at the stall time, 30 s by default.
        setintparam(lp, 6002, 2);
        optimize(lp);
        solution(lp, &status, &objective, x.data(), nullptr, nullptr, nullptr);
        unloadprob(&lp);
    }
    state.counters["objective"] = objective;
    state.counters["status"] = status;
}
BENCHMARK(BM_PopulationSearch)->Arg(3)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

// Drawing a large starting population of two columns: the iteration limit 0 ends the run at the search's
// first iteration report, right after the population is drawn.
void BM_PopulationDrawn(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    std::vector<double> obj(2, 0.0), lb(2, -10.0), ub(2, 10.0), start(2, 3.0), x(2), matval(1, 0.0),
        rhs(1, 0.0);
    std::vector<char> sense(1, 'L'), objtype(2, 'D'), matvaltype(1, 'D');
    int marker = -1;
    int status = 0;
    for (auto _ : state) {
        HPROBLEM lp =
            loadnlp("absolute", 2, 0, 1, obj.data(), rhs.data(), sense.data(), &marker, &marker, &marker,
                    matval.data(), start.data(), lb.data(), ub.data(), nullptr, 0, &absoluteValues, nullptr);
        loadnltype(lp, objtype.data(), matvaltype.data());
        setintparam(lp, 6001, size);
        setintparam(lp, 1020, 0);
        optimize(lp);
        solution(lp, &status, nullptr, x.data(), nullptr, nullptr, nullptr);
        unloadprob(&lp);
    }
    state.counters["status"] = status;
}
BENCHMARK(BM_PopulationDrawn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
