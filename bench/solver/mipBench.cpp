// Branch and bound on the MIPLIB samples that coinor ships (coinor-libcoinutils-dev): load, optimise and
// unload, as a caller solving one MIP does. solver_mip_run prints the node counts and fingerprints.
#include "solver/tests/mpsFile.h"

#include <benchmark/benchmark.h>
#include <lindral.h>
#include <string>

namespace {

void branchAndBound(benchmark::State& state, const std::string& file) {
    MpsProblem p;
    if (!readMps("/usr/share/coin/Data/Sample/" + file, p)) {
        state.SkipWithError("sample missing: install coinor-libcoinutils-dev");
        return;
    }
    int nodes = 0;
    for (auto _ : state) {
        HPROBLEM lp =
            loadlp(p.name.c_str(), p.numcols, p.numrows, p.objsen, p.obj.data(), p.rhs.data(), p.sense.data(),
                   p.matbeg.data(), p.matcnt.data(), p.matind.data(), p.matval.data(), p.lb.data(),
                   p.ub.data(), nullptr, p.numcols, p.numrows, static_cast<int>(p.matval.size()));
        loadctype(lp, p.ctype.data());
        optimize(lp);
        getcallbackinfo(lp, nullptr, 10, &nodes);
        unloadprob(&lp);
    }
    state.counters["nodes"] = nodes;
}

BENCHMARK_CAPTURE(branchAndBound, p0033, std::string("p0033.mps"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(branchAndBound, p0201, std::string("p0201.mps"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(branchAndBound, lseu, std::string("lseu.mps"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
