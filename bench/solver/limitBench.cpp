// How soon a time limit ends a run and how long the engine goes without a report, on a dense random program
// of the size given, with the peak memory of the process: one program per run, so that the peak is its own.
// With --open every status is left open to the exact stage, as where no floating-point proof holds.
//   solver_limit_bench [--rows M] [--columns N] [--equalities K] [--at-zero] [--limit SECONDS] [--open]
#include "solver/linear/linearSolve.h"
#include "solver/messages.h"
#include "solver/tests/denseProgram.h"
#include "solver/tests/statusName.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lindral.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<Clock::time_point> reports;
std::vector<int> counts;

int recordReport(HPROBLEM lp, int) {
    reports.push_back(Clock::now());
    int count = 0;
    getcallbackinfo(lp, nullptr, 7, &count);
    counts.push_back(count);
    return 0;
}

const char* leftOpen(lindral::EngineRun&) {
    return "left open";
}

int quietMessages(void*, const char*, const char*, int) {
    return LINDRAL_IDOK;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    int m = 8192;
    int n = 1000;
    double limit = 2.0;
    bool open = false;
    // Costs at least 0: the phases end at once at the point 0, and the exact stage reads every entry.
    bool atZero = false;
    int equalities = 0;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--rows") == 0 && a + 1 < argc) {
            m = std::atoi(argv[++a]);
        } else if (std::strcmp(argv[a], "--columns") == 0 && a + 1 < argc) {
            n = std::atoi(argv[++a]);
        } else if (std::strcmp(argv[a], "--limit") == 0 && a + 1 < argc) {
            limit = std::atof(argv[++a]);
        } else if (std::strcmp(argv[a], "--equalities") == 0 && a + 1 < argc) {
            equalities = std::atoi(argv[++a]);
        } else if (std::strcmp(argv[a], "--at-zero") == 0) {
            atZero = true;
        } else if (std::strcmp(argv[a], "--open") == 0) {
            open = true;
        }
    }
    DenseProgram p = denseProgram(m, n, 7, equalities);
    if (atZero) {
        for (double& c : p.obj) {
            c = std::fabs(c);
        }
    }
    lindral::setMessageHandler(&quietMessages, nullptr);
    HPROBLEM lp =
        loadlp("dense", n, m, 1, p.obj.data(), p.rhs.data(), p.sense.data(), p.matbeg.data(), p.matcnt.data(),
               p.matind.data(), p.matval.data(), p.lb.data(), p.ub.data(), nullptr, n, m, n * m);
    if (lp == nullptr) {
        std::fprintf(stderr, "not loaded\n");
        return 2;
    }
    setdblparam(lp, 1038, limit);
    setlpcallbackfunc(lp, &recordReport);
    std::unique_ptr<lindral::EvidenceStandIn> standIn;
    if (open) {
        standIn = std::make_unique<lindral::EvidenceStandIn>(&leftOpen);
    }
    const Clock::time_point start = Clock::now();
    optimize(lp);
    const Clock::time_point end = Clock::now();
    int status = 0;
    solution(lp, &status, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The longest stretch, and the iteration count of the report that ended it (-1: the run's start or end).
    double longest = 0.0;
    int endedAt = -1;
    Clock::time_point last = start;
    for (std::size_t k = 0; k < reports.size(); ++k) {
        if (seconds(reports[k] - last) > longest) {
            longest = seconds(reports[k] - last);
            endedAt = counts[k];
        }
        last = reports[k];
    }
    if (seconds(end - last) > longest) {
        longest = seconds(end - last);
        endedAt = -1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d x %d (%d equalities), limit %g s%s: status %s after %.2f s, %zu reports, longest stretch "
                "%.2f s (to count %d), peak %ld MB\n",
                m, n, equalities, limit, open ? ", left open" : "", statusName(status).c_str(),
                seconds(end - start), reports.size(), longest, endedAt, usage.ru_maxrss / 1024);
    unloadprob(&lp);
    return 0;
}
