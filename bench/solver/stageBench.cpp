// The hard families (solver/tests/hardFamilies.h) and the dense ray LP of 400 and 600 columns, timed by this
// run's clock beside GLPK's simplex (the library glpsol runs) on the same problems, with how often each
// stage of the linear engine proved a status: the floating-point evidence, the refined one, or the exact
// stage, and per family the member slowest against GLPK and the most iterations a member took. With
// --library PATH, an other build of the solver library (an earlier commit's liblindral.so) is timed in place
// of this one, and with --beside PATH beside it, member by member, for a side-by-side comparison in one run;
// a loaded library's stages are not counted. --families names the
// families to run (all by default), --limit gives the library a time limit in seconds, --members-from the
// first member, --write DIR writes every member as a solver case (JSON) for highsTimes.py, and --each prints
// every member.
//   solver_stage_bench [--library PATH] [--beside PATH] [--members N] [--members-from K] [--dense 400,600]
//                      [--families a,b] [--limit S] [--write DIR] [--each 1]
#include "solver/linear/linearSolve.h"
#include "solver/tests/hardFamilies.h"
#include "solver/tests/statusName.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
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
    decltype(&setlpcallbackfunc) setCallback = &setlpcallbackfunc;
    decltype(&getcallbackinfo) callbackInfo = &getcallbackinfo;
    decltype(&setdblparam) setReal = &setdblparam;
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
    resolve(handle, "setlpcallbackfunc", library.setCallback);
    resolve(handle, "getcallbackinfo", library.callbackInfo);
    resolve(handle, "setdblparam", library.setReal);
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

// The library in use, for the progress callback, which is handed no context.
const Library* current = nullptr;
int iterationsSeen = 0;

int countIterations(HPROBLEM problem, int) {
    int iterations = 0;
    if (current->callbackInfo(problem, nullptr, 7, &iterations) == 0) {
        iterationsSeen = std::max(iterationsSeen, iterations);
    }
    return 0;
}

struct Run {
    int status = -1;
    double seconds = 0.0;
    int iterations = 0;
};

// The library's status, the seconds of load, solve and unload, and the most iterations a report gave;
// `limit` seconds for the solve where positive.
Run solveWith(const Library& library, HardLp lp, double limit) {
    Columns c = columnsOf(lp);
    const auto start = std::chrono::steady_clock::now();
    HPROBLEM problem = library.load(
        "bench", static_cast<int>(lp.cost.size()), static_cast<int>(lp.rows.size()), lp.objsen,
        lp.cost.data(), lp.rhs.data(), lp.senses.data(), c.begin.data(), c.count.data(), c.index.data(),
        c.value.data(), lp.lower.data(), lp.upper.data(), nullptr, static_cast<int>(lp.cost.size()),
        static_cast<int>(lp.rows.size()), static_cast<int>(c.value.size()));
    int status = -1;
    current = &library;
    iterationsSeen = 0;
    if (problem != nullptr) {
        library.setCallback(problem, &countIterations);
        if (limit > 0.0) {
            library.setReal(problem, 1038, limit);
        }
    }
    if (problem != nullptr && library.solve(problem) == 0) {
        library.answer(problem, &status, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    if (problem != nullptr) {
        library.unload(&problem);
    }
    return {status, seconds(start), iterationsSeen};
}

// The member as a solver case (solver-cases/README.md's form), for other solvers to read.
void writeCase(const HardLp& lp, const std::string& path) {
    std::ofstream out(path);
    out.precision(17);
    const std::size_t n = lp.cost.size();
    const std::size_t m = lp.rows.size();
    const auto list = [&out](const std::vector<double>& values) {
        out << "[";
        for (std::size_t k = 0; k < values.size(); ++k) {
            out << (k == 0 ? "" : ",") << values[k];
        }
        out << "]";
    };
    out << "{\"n\":" << n << ",\"m\":" << m << ",\"objsen\":" << lp.objsen << ",\"obj\":";
    list(lp.cost);
    out << ",\"sense\":\"" << lp.senses << "\",\"rhs\":";
    list(lp.rhs);
    out << ",\"lb\":";
    list(lp.lower);
    out << ",\"ub\":";
    list(lp.upper);
    out << ",\"cols\":[";
    for (std::size_t j = 0; j < n; ++j) {
        std::vector<double> index;
        std::vector<double> value;
        for (std::size_t i = 0; i < m; ++i) {
            if (lp.rows[i][j] != 0.0) {
                index.push_back(static_cast<double>(i));
                value.push_back(lp.rows[i][j]);
            }
        }
        out << (j == 0 ? "[" : ",[");
        list(index);
        out << ",";
        list(value);
        out << "]";
    }
    out << "]}\n";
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

std::vector<std::string> listOf(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        items.push_back(item);
    }
    return items;
}

} // namespace

int main(int argc, char** argv) {
    Library library;
    int members = 100;
    int firstMember = 0;
    double limit = 0.0;
    bool each = false;
    std::string writeTo;
    std::string beside;
    std::vector<std::string> families = hardFamilies();
    std::vector<int> dense{400, 600};
    for (int k = 1; k + 1 < argc; k += 2) {
        const std::string option = argv[k];
        if (option == "--library") {
            library = loadLibrary(argv[k + 1]);
        } else if (option == "--members") {
            members = std::atoi(argv[k + 1]);
        } else if (option == "--members-from") {
            firstMember = std::atoi(argv[k + 1]);
        } else if (option == "--dense") {
            dense.clear();
            for (const std::string& size : listOf(argv[k + 1])) {
                dense.push_back(std::atoi(size.c_str()));
            }
        } else if (option == "--families") {
            families = listOf(argv[k + 1]);
        } else if (option == "--limit") {
            limit = std::atof(argv[k + 1]);
        } else if (option == "--write") {
            writeTo = argv[k + 1];
        } else if (option == "--beside") {
            beside = argv[k + 1];
        } else if (option == "--each") {
            each = std::atoi(argv[k + 1]) != 0;
        }
    }
    setmessagehandler(&quietMessages, nullptr);
    glp_term_out(GLP_OFF);
    std::vector<Library> libraries{library};
    if (!beside.empty()) {
        libraries.push_back(loadLibrary(beside.c_str()));
    }
    const int count = static_cast<int>(libraries.size());
    std::vector<double> libraryTotal(count, 0.0);
    double glpkTotal = 0.0;
    const lindral::StageCounts before = lindral::stageCounts();
    std::printf("%-26s %7s", "family", "members");
    for (int l = 0; l < count; ++l) {
        std::printf(" %9s %9s %9s %8s", l == 0 ? "lib s" : "beside s", "med", "worst x", "most it");
    }
    std::printf(" %9s %9s  statuses (library | glpk)\n", "glpk s", "glpk med");
    for (const std::string& family : families) {
        std::vector<std::vector<double>> libraryTimes(count);
        std::vector<double> worst(count, 0.0);
        std::vector<int> most(count, 0);
        std::vector<double> glpkTimes;
        std::map<std::string, int> libraryStatuses;
        std::map<std::string, int> glpkStatuses;
        for (int index = firstMember; index < firstMember + members; ++index) {
            const HardLp lp = hardFamilyMember(family, index);
            if (!writeTo.empty()) {
                writeCase(lp, writeTo + "/" + family + "-" + std::to_string(index) + ".json");
            }
            const auto [glpkStatus, glpkTime] = solveWithGlpk(lp);
            glpkTimes.push_back(glpkTime);
            ++glpkStatuses[glpkStatusName(glpkStatus)];
            for (int l = 0; l < count; ++l) {
                const Run run = solveWith(libraries[l], lp, limit);
                libraryTimes[l].push_back(run.seconds);
                worst[l] = std::max(worst[l], run.seconds / glpkTime);
                most[l] = std::max(most[l], run.iterations);
                ++libraryStatuses[(l == 0 ? "" : "beside ") + statusName(run.status)];
                if (each) {
                    std::printf("  %s %d: %zu x %zu, %s %s %.4f s, %d iterations, glpk %s %.4f s\n",
                                family.c_str(), index, lp.cost.size(), lp.rows.size(),
                                l == 0 ? "lib" : "beside", statusName(run.status).c_str(), run.seconds,
                                run.iterations, glpkStatusName(glpkStatus), glpkTime);
                }
            }
        }
        double glpkFamily = 0.0;
        for (const double time : glpkTimes) {
            glpkFamily += time;
        }
        glpkTotal += glpkFamily;
        std::printf("%-26s %7d", family.c_str(), members);
        for (int l = 0; l < count; ++l) {
            double sum = 0.0;
            for (const double time : libraryTimes[l]) {
                sum += time;
            }
            libraryTotal[l] += sum;
            std::printf(" %9.3f %9.4f %9.1f %8d", sum, median(libraryTimes[l]), worst[l], most[l]);
        }
        std::printf(" %9.3f %9.4f %s |%s\n", glpkFamily, median(glpkTimes), statuses(libraryStatuses).c_str(),
                    statuses(glpkStatuses).c_str());
    }
    std::printf("%-26s %7s", "all", "");
    for (int l = 0; l < count; ++l) {
        std::printf(" %9.3f %9s %9s %8s", libraryTotal[l], "", "", "");
    }
    std::printf(" %9.3f\n", glpkTotal);
    if (library.counted) {
        const lindral::StageCounts after = lindral::stageCounts();
        const long floating = after.floating - before.floating;
        const long refined = after.refined - before.refined;
        const long exact = after.exact - before.exact;
        const double share = 100.0 / (static_cast<double>(members) * static_cast<double>(families.size()));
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
            const auto [glpkStatus, glpkTime] = solveWithGlpk(lp);
            std::printf("dense ray %d columns%s: glpk %s %.3f s", columns, bounded ? " (bounded twin)" : "",
                        glpkStatusName(glpkStatus), glpkTime);
            for (int l = 0; l < count; ++l) {
                const Run run = solveWith(libraries[l], lp, limit);
                std::printf(", %s %s %.3f s", l == 0 ? "library" : "beside", statusName(run.status).c_str(),
                            run.seconds);
            }
            std::printf("\n");
        }
    }
    return 0;
}
