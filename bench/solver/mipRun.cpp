// Solves MPS files with lindral's branch and bound and prints, per problem, the status, objective, node
// count, time and a fingerprint of the node sequence: at every node report the objective and the
// infeasibility of the last engine solve, the total iteration count, the incumbent count and the best
// value are hashed bit for bit. Two builds that expand the same nodes in the same order with the same
// pivots print the same fingerprint.
//
// Usage: solver_mip_run [--trace] [--nodes N] [--seconds S] file.mps...
//   --nodes: the node limit (integer parameter 2017); --seconds: the time limit (real parameter 1038).
#include "solver/tests/mpsFile.h"
#include "solver/tests/nodeFingerprint.h"

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lindral.h>
#include <string>

namespace {

struct Fingerprint : NodeFingerprint {
    bool trace = false;
};

Fingerprint* current = nullptr;

int onNode(HPROBLEM lp, int) {
    current->record(lp);
    if (current->trace) {
        double objective = 0.0, infeasibility = 0.0, best = 0.0;
        int total = 0, nodes = 0;
        getcallbackinfo(lp, nullptr, 1, &objective);
        getcallbackinfo(lp, nullptr, 3, &infeasibility);
        getcallbackinfo(lp, nullptr, 8, &best);
        getcallbackinfo(lp, nullptr, 10, &nodes);
        getcallbackinfo(lp, nullptr, 12, &total);
        std::printf("node %d total %d objective %.17g infeasibility %.17g best %.17g\n", nodes, total,
                    objective, infeasibility, best);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bool trace = false;
    int nodeLimit = -1;
    double timeLimit = -1.0;
    int status = 0;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--trace") == 0) {
            trace = true;
            continue;
        }
        if (std::strcmp(argv[a], "--nodes") == 0 && a + 1 < argc) {
            nodeLimit = std::atoi(argv[++a]);
            continue;
        }
        if (std::strcmp(argv[a], "--seconds") == 0 && a + 1 < argc) {
            timeLimit = std::atof(argv[++a]);
            continue;
        }
        MpsProblem p;
        std::string error;
        if (!readMps(argv[a], p, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[a], error.c_str());
            status = 1;
            continue;
        }
        HPROBLEM lp =
            loadlp(p.name.c_str(), p.numcols, p.numrows, p.objsen, p.obj.data(), p.rhs.data(), p.sense.data(),
                   p.matbeg.data(), p.matcnt.data(), p.matind.data(), p.matval.data(), p.lb.data(),
                   p.ub.data(), p.hasRanges() ? p.rngval.data() : nullptr, p.numcols, p.numrows,
                   static_cast<int>(p.matval.size()));
        if (lp == nullptr) {
            status = 1;
            continue;
        }
        loadctype(lp, p.ctype.data());
        if (nodeLimit >= 0) {
            setintparam(lp, 2017, nodeLimit);
        }
        if (timeLimit >= 0.0) {
            setdblparam(lp, 1038, timeLimit);
        }
        Fingerprint fingerprint;
        fingerprint.trace = trace;
        current = &fingerprint;
        setmipcallbackfunc(lp, &onNode);
        const auto start = std::chrono::steady_clock::now();
        optimize(lp);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int lpstat = 0, nodes = 0, total = 0;
        double objective = 0.0;
        std::vector<double> x(p.numcols);
        double notWanted = -1.0;
        solution(lp, &lpstat, &objective, x.data(), &notWanted, &notWanted, &notWanted);
        getcallbackinfo(lp, nullptr, 10, &nodes);
        getcallbackinfo(lp, nullptr, 12, &total);
        for (const double v : x) {
            fingerprint.add(v);
        }
        std::printf(
            "%-10s status %d objective %.10g nodes %d iterations %d fingerprint %016llx time %.3f s\n",
            p.name.c_str(), lpstat, objective, nodes, total,
            static_cast<unsigned long long>(fingerprint.hash), seconds);
        std::fflush(stdout);
        unloadprob(&lp);
    }
    return status;
}
