// The hard families (solver/tests/hardFamilies.h) and the dense ray LP of 400 and 600 columns, timed by this
// run's clock beside GLPK's simplex (the library glpsol runs) on the same problems, with how often each
// stage of the linear engine proved a status: the floating-point evidence, the refined one, or the exact
// stage. With --library PATH, an other build of the solver library (an earlier commit's liblindral.so) is
// timed in place of this one, for a side-by-side comparison in one run; its stages are not counted.
//   solver_stage_bench [--library PATH] [--members N] [--dense 400,600]
#include "solver/linear/linearSolve.h"
#include "solver/tests/hardFamilies.h"
#include "solver/tests/statusName.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <glpk.h>
#include <lindral.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The entry points used, from this build or from a library loaded by path.
struct Library {
    decltype(&loadlp) load = &loadlp;
    decltype(&optimize) solve = &optimize;
    decltype(&solution) answer = &solution;
    decltype(&unloadprob) unload = &unloadprob;
    bool counted = true;
};

template <typename F> void resolve(void* handle, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    if (f == nullptr) {
        std::fprintf(stderr, "no %s in the library\n", name);
        std::exit(2);
    }
}

Library loadLibrary(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (handle == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        std::exit(2);
    }
    Library library;
    resolve(handle, "loadlp", library.load);
    resolve(handle, "optimize", library.solve);
    resolve(handle, "solution", library.answer);
    resolve(handle, "unloadprob", library.unload);
    library.counted = false;
    return library;
}

int quietMessages(void*, const char*, const char*, int) {
    return LINDRAL_IDOK;
}

struct Columns {
    std::vector<int> begin, count, index;
    std::vector<double> value;
};

Columns columnsOf(const HardLp& lp) {
    Columns c;
    for (std::size_t j = 0; j < lp.cost.size(); ++j) {
        c.begin.push_back(static_cast<int>(c.index.size()));
        for (std::size_t i = 0; i < lp.rows.size(); ++i) {
            if (lp.rows[i][j] != 0.0) {
                c.index.push_back(static_cast<int>(i));
                c.value.push_back(lp.rows[i][j]);
            }
        }
        c.count.push_back(static_cast<int>(c.index.size()) - c.begin.back());
    }
    c.index.push_back(0);
    c.value.push_back(0.0);
    return c;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The library's status, and the seconds of load, solve and unload.
std::pair<int, double> solveWith(const Library& library, HardLp lp) {
    Columns c = columnsOf(lp);
    const auto start = std::chrono::steady_clock::now();
    HPROBLEM problem = library.load(
        "bench", static_cast<int>(lp.cost.size()), static_cast<int>(lp.rows.size()), lp.objsen,
        lp.cost.data(), lp.rhs.data(), lp.senses.data(), c.begin.data(), c.count.data(), c.index.data(),
        c.value.data(), lp.lower.data(), lp.upper.data(), nullptr, static_cast<int>(lp.cost.size()),
        static_cast<int>(lp.rows.size()), static_cast<int>(c.value.size()));
    int status = -1;
    if (problem != nullptr && library.solve(problem) == 0) {
        library.answer(problem, &status, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    if (problem != nullptr) {
        library.unload(&problem);
    }
    return {status, seconds(start)};
}

// GLPK's status (GLP_OPT, GLP_NOFEAS, GLP_UNBND as reported, or -1), and its seconds.
std::pair<int, double> solveWithGlpk(const HardLp& lp) {
    const auto start = std::chrono::steady_clock::now();
    glp_prob* p = glp_create_prob();
    glp_set_obj_dir(p, lp.objsen > 0 ? GLP_MIN : GLP_MAX);
    const int m = static_cast<int>(lp.rows.size());
    const int n = static_cast<int>(lp.cost.size());
    glp_add_rows(p, m);
    glp_add_cols(p, n);
    for (int i = 0; i < m; ++i) {
        const char s = lp.senses[i];
        glp_set_row_bnds(p, i + 1, s == 'E' ? GLP_FX : s == 'L' ? GLP_UP : GLP_LO, lp.rhs[i], lp.rhs[i]);
    }
    std::vector<int> index(1);
    std::vector<double> value(1);
    for (int j = 0; j < n; ++j) {
        const bool lo = lp.lower[j] > -1e30;
        const bool up = lp.upper[j] < 1e30;
        glp_set_col_bnds(p, j + 1,
                         lo && up ? (lp.lower[j] == lp.upper[j] ? GLP_FX : GLP_DB)
                         : lo     ? GLP_LO
                         : up     ? GLP_UP
                                  : GLP_FR,
                         lp.lower[j], lp.upper[j]);
        glp_set_obj_coef(p, j + 1, lp.cost[j]);
        index.resize(1);
        value.resize(1);
        for (int i = 0; i < m; ++i) {
            if (lp.rows[i][j] != 0.0) {
                index.push_back(i + 1);
                value.push_back(lp.rows[i][j]);
            }
        }
        glp_set_mat_col(p, j + 1, static_cast<int>(index.size()) - 1, index.data(), value.data());
    }
    glp_smcp parameters;
    glp_init_smcp(&parameters);
    parameters.msg_lev = GLP_MSG_OFF;
    int status = -1;
    if (glp_simplex(p, &parameters) == 0) {
        status = glp_get_status(p);
    }
    glp_delete_prob(p);
    return {status, seconds(start)};
}

const char* glpkStatusName(int status) {
    return status == GLP_OPT      ? "optimal"
           : status == GLP_NOFEAS ? "infeasible"
           : status == GLP_UNBND  ? "unbounded"
                                  : "other";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

std::string statuses(const std::map<std::string, int>& counts) {
    std::ostringstream line;
    for (const auto& [name, count] : counts) {
        line << " " << name << " " << count;
    }
    return line.str();
}

} // namespace

int main(int argc, char** argv) {
    Library library;
    int members = 100;
    std::vector<int> dense{400, 600};
    for (int k = 1; k + 1 < argc; k += 2) {
        const std::string option = argv[k];
        if (option == "--library") {
            library = loadLibrary(argv[k + 1]);
        } else if (option == "--members") {
            members = std::atoi(argv[k + 1]);
        } else if (option == "--dense") {
            dense.clear();
            std::istringstream list(argv[k + 1]);
            for (std::string size; std::getline(list, size, ',');) {
                dense.push_back(std::atoi(size.c_str()));
            }
        }
    }
    setmessagehandler(&quietMessages, nullptr);
    glp_term_out(GLP_OFF);
    double libraryTotal = 0.0;
    double glpkTotal = 0.0;
    const lindral::StageCounts before = lindral::stageCounts();
    std::printf("%-22s %8s %10s %10s %10s %10s  statuses (library | glpk)\n", "family", "members", "lib s",
                "lib med", "glpk s", "glpk med");
    for (const std::string& family : hardFamilies()) {
        std::vector<double> libraryTimes;
        std::vector<double> glpkTimes;
        std::map<std::string, int> libraryStatuses;
        std::map<std::string, int> glpkStatuses;
        for (int index = 0; index < members; ++index) {
            const HardLp lp = hardFamilyMember(family, index);
            const auto [status, time] = solveWith(library, lp);
            const auto [glpkStatus, glpkTime] = solveWithGlpk(lp);
            libraryTimes.push_back(time);
            glpkTimes.push_back(glpkTime);
            ++libraryStatuses[statusName(status)];
            ++glpkStatuses[glpkStatusName(glpkStatus)];
        }
        double libraryFamily = 0.0;
        double glpkFamily = 0.0;
        for (std::size_t k = 0; k < libraryTimes.size(); ++k) {
            libraryFamily += libraryTimes[k];
            glpkFamily += glpkTimes[k];
        }
        libraryTotal += libraryFamily;
        glpkTotal += glpkFamily;
        std::printf("%-22s %8d %10.3f %10.4f %10.3f %10.4f %s |%s\n", family.c_str(), members, libraryFamily,
                    median(libraryTimes), glpkFamily, median(glpkTimes), statuses(libraryStatuses).c_str(),
                    statuses(glpkStatuses).c_str());
    }
    std::printf("%-22s %8s %10.3f %10s %10.3f\n", "all", "", libraryTotal, "", glpkTotal);
    if (library.counted) {
        const lindral::StageCounts after = lindral::stageCounts();
        const long floating = after.floating - before.floating;
        const long refined = after.refined - before.refined;
        const long exact = after.exact - before.exact;
        const double share =
            100.0 / (static_cast<double>(members) * static_cast<double>(hardFamilies().size()));
        std::printf(
            "stages: floating-point evidence proved %ld (%.1f%% of solves), refined evidence proved %ld "
            "(%.1f%%), exact stage entered %ld (%.1f%%)\n",
            floating, floating * share, refined, refined * share, exact, exact * share);
    }
    for (const int columns : dense) {
        if (columns < 2) {
            continue;
        }
        for (const bool bounded : {false, true}) {
            const HardLp lp = denseRayLp(columns - 1, bounded, 7);
            const auto [status, time] = solveWith(library, lp);
            const auto [glpkStatus, glpkTime] = solveWithGlpk(lp);
            std::printf("dense ray %d columns%s: library %s %.3f s, glpk %s %.3f s\n", columns,
                        bounded ? " (bounded twin)" : "", statusName(status).c_str(), time,
                        glpkStatusName(glpkStatus), glpkTime);
        }
    }
    return 0;
}
