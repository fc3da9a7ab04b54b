// Load, optimise, read and unload of simulation-like step programs: lindral against lp_solve and GLPK
// on identical data.
#include "bench/solver/stepPrograms.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <glpk.h>
#include <lindral.h>
#include <lpsolve/lp_lib.h>
#include <vector>

namespace {

constexpr int ProgramCount = 16;

std::vector<StepProgram> programs(int columns) {
    std::vector<StepProgram> set;
    for (int k = 0; k < ProgramCount; ++k) {
        set.push_back(makeStepProgram(columns, 1000u * columns + k));
    }
    return set;
}

double solveWithLindral(StepProgram& p, std::vector<double>& x) {
    HPROBLEM lp = loadlp("step", p.numcols, p.numrows, 1, p.obj.data(), p.rhs.data(), p.sense.data(),
                         p.matbeg.data(), p.matcnt.data(), p.matind.data(), p.matval.data(), p.lb.data(),
                         p.ub.data(), nullptr, p.numcols, p.numrows, static_cast<int>(p.matval.size()));
    optimize(lp);
    int status = 0;
    double objective = 0.0;
    double notWanted = -1.0;
    solution(lp, &status, &objective, x.data(), &notWanted, &notWanted, &notWanted);
    unloadprob(&lp);
    return status == 1 ? objective : NAN;
}

// The same with everything the library can report read back too: duals, reduced costs, slacks and the
// ranges of the costs and right-hand sides, which it works out only when they are asked for.
double solveWithLindralAndRanges(StepProgram& p, std::vector<double>& x) {
    HPROBLEM lp = loadlp("step", p.numcols, p.numrows, 1, p.obj.data(), p.rhs.data(), p.sense.data(),
                         p.matbeg.data(), p.matcnt.data(), p.matind.data(), p.matval.data(), p.lb.data(),
                         p.ub.data(), nullptr, p.numcols, p.numrows, static_cast<int>(p.matval.size()));
    optimize(lp);
    int status = 0;
    double objective = 0.0;
    std::vector<double> pi(p.numrows), slack(p.numrows), dj(p.numcols);
    solution(lp, &status, &objective, x.data(), pi.data(), slack.data(), dj.data());
    std::vector<double> lower(p.numcols), upper(p.numcols), rowLower(p.numrows), rowUpper(p.numrows);
    objsa(lp, 0, p.numcols - 1, lower.data(), upper.data());
    rhssa(lp, 0, p.numrows - 1, rowLower.data(), rowUpper.data());
    unloadprob(&lp);
    return status == 1 ? objective : NAN;
}

double solveWithLpSolve(StepProgram& p, std::vector<double>& x) {
    lprec* lp = make_lp(p.numrows, 0);
    set_verbose(lp, NEUTRAL);
    std::vector<double> column(p.numrows + 1);
    std::vector<int> rows(p.numrows + 1);
    for (int j = 0; j < p.numcols; ++j) {
        int count = 0;
        rows[count] = 0;
        column[count++] = p.obj[j];
        for (int k = p.matbeg[j]; k < p.matbeg[j] + p.matcnt[j]; ++k) {
            rows[count] = p.matind[k] + 1;
            column[count++] = p.matval[k];
        }
        add_columnex(lp, count, column.data(), rows.data());
        set_upbo(lp, j + 1, p.ub[j]);
    }
    for (int i = 0; i < p.numrows; ++i) {
        set_constr_type(lp, i + 1, p.sense[i] == 'E' ? EQ : LE);
        set_rh(lp, i + 1, p.rhs[i]);
    }
    set_minim(lp);
    const int result = solve(lp);
    double* values = nullptr;
    get_ptr_variables(lp, &values);
    std::copy(values, values + p.numcols, x.begin());
    const double objective = get_objective(lp);
    delete_lp(lp);
    return result == OPTIMAL ? objective : NAN;
}

double solveWithGlpk(StepProgram& p, std::vector<double>& x) {
    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    glp_add_rows(lp, p.numrows);
    glp_add_cols(lp, p.numcols);
    for (int i = 0; i < p.numrows; ++i) {
        glp_set_row_bnds(lp, i + 1, p.sense[i] == 'E' ? GLP_FX : GLP_UP, p.rhs[i], p.rhs[i]);
    }
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0.0};
    for (int j = 0; j < p.numcols; ++j) {
        glp_set_col_bnds(lp, j + 1, GLP_DB, p.lb[j], p.ub[j]);
        glp_set_obj_coef(lp, j + 1, p.obj[j]);
        for (int k = p.matbeg[j]; k < p.matbeg[j] + p.matcnt[j]; ++k) {
            ia.push_back(p.matind[k] + 1);
            ja.push_back(j + 1);
            ar.push_back(p.matval[k]);
        }
    }
    glp_load_matrix(lp, static_cast<int>(ar.size()) - 1, ia.data(), ja.data(), ar.data());
    glp_smcp parameters;
    glp_init_smcp(&parameters);
    parameters.msg_lev = GLP_MSG_OFF;
    const int result = glp_simplex(lp, &parameters);
    for (int j = 0; j < p.numcols; ++j) {
        x[j] = glp_get_col_prim(lp, j + 1);
    }
    const double objective = glp_get_obj_val(lp);
    const bool optimal = result == 0 && glp_get_status(lp) == GLP_OPT;
    glp_delete_prob(lp);
    return optimal ? objective : NAN;
}

template <double (*Solve)(StepProgram&, std::vector<double>&)> void stepPrograms(benchmark::State& state) {
    std::vector<StepProgram> set = programs(static_cast<int>(state.range(0)));
    std::vector<double> x(set.front().numcols + 1);
    std::size_t k = 0;
    for (auto _ : state) {
        StepProgram& p = set[k++ % set.size()];
        x.resize(p.numcols);
        benchmark::DoNotOptimize(Solve(p, x));
    }
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows"] = set.front().numrows;
}

// The three solvers must agree before their speeds mean anything.
void checkAgreement() {
    for (const int columns : {20, 50, 100, 250}) {
        for (StepProgram& p : programs(columns)) {
            std::vector<double> x(p.numcols);
            const double ours = solveWithLindral(p, x);
            const double lpsolve = solveWithLpSolve(p, x);
            const double glpk = solveWithGlpk(p, x);
            const double scale = 1.0 + std::fabs(glpk);
            if (!(std::fabs(ours - glpk) <= 1e-7 * scale && std::fabs(lpsolve - glpk) <= 1e-7 * scale)) {
                std::fprintf(stderr,
                             "objectives differ at %d columns: lindral %.12g, lp_solve %.12g, GLPK %.12g\n",
                             columns, ours, lpsolve, glpk);
            }
        }
    }
}

BENCHMARK_TEMPLATE(stepPrograms, solveWithLindral)->Arg(20)->Arg(50)->Arg(100)->Arg(250)->Name("lindral");
BENCHMARK_TEMPLATE(stepPrograms, solveWithLindralAndRanges)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Arg(250)
    ->Name("lindral_ranges");
BENCHMARK_TEMPLATE(stepPrograms, solveWithLpSolve)->Arg(20)->Arg(50)->Arg(100)->Arg(250)->Name("lp_solve");
BENCHMARK_TEMPLATE(stepPrograms, solveWithGlpk)->Arg(20)->Arg(50)->Arg(100)->Arg(250)->Name("glpk");

} // namespace

int main(int argc, char** argv) {
    checkAgreement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
