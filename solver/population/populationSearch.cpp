#include "solver/population/populationSearch.h"

#include "solver/population/nspEngine.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <cmath>

namespace lindral::populationsearch {
namespace {

thread_local std::optional<std::int32_t> fixedSeed;

std::int32_t clockSeed() {
    using namespace std::chrono;
    const auto ticks = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return -static_cast<std::int32_t>(ticks & 0x7fffffff);
}

} // namespace

void PopulationSearch::readSettings(const SolverControl& control) {
    n_ = getprobinfo(control, probinfo::Columns);
    m_ = getprobinfo(control, probinfo::Rows);
    maximise_ = getprobinfo(control, probinfo::Maximises) != 0;
    scaling_ = getprobinfo(control, probinfo::Scaling) != 0;
    const double requested = getlimit(control, limit::PopulationSize);
    size_ = requested < 10.0 ? std::min(10 * n_, 200) : static_cast<int>(requested);
    size_ = std::max(size_, 10);
    stallTime_ = getlimit(control, limit::StallTime);
    horizon_ = getlimit(control, limit::Nodes);
    requireBounds_ = getengineflags(control, engineflags::FiniteBounds) != 0;
    gettolerance(control, scaleThreshold_, tolerance::FractionalChange);
    gettolerance(control, tolerance_, tolerance::Feasibility);
    if (tolerance_ == 0.0) {
        tolerance_ = 1e-8;
    }
    gettolerance(control, improvementTolerance_, tolerance::Gap);
    gettolerance(control, mutationProbability_, tolerance::MutationProbability);
    inequalityWeight_ = 1.0 / std::sqrt(tolerance_);
    equalityWeight_ = std::sqrt(inequalityWeight_);
}

int PopulationSearch::setup(EngineRun& run) {
    readSettings(*run.control);
    // The IIS search adds up to two elastic columns a row to a problem of the largest size. A refused
    // problem leaves nothing for the end of the run to evaluate.
    if (getprobinfo(*run.control, probinfo::IisMode) == 0 && (n_ > SizeColumns || m_ > SizeRows)) {
        return ResultFailure;
    }
    control_ = run.control;
    x_.resize(n_);
    lower_.resize(n_);
    upper_.resize(n_);
    rowLower_.resize(m_ + 1, -Infinity);
    rowUpper_.resize(m_ + 1, Infinity);
    values_.assign(m_ + 1, 0.0);
    columnScale_.assign(n_, 1.0);
    rowScale_.assign(m_ + 1, 1.0);
    getbounds(*control_, lower_.data(), upper_.data(), rowLower_.data(), rowUpper_.data());
    getstartpoint(*control_, x_.data());
    integer_ = run.integerFlags;
    integer_.resize(n_, 0);
    run.count = n_;
    run.x = x_.data();
    run.lower = lower_.data();
    run.upper = upper_.data();
    // Refused before the population exists. A member holds its point and, for the statistics, its row values;
    // two pick counts go with it.
    const double memberBytes = sizeof(Member) + (n_ + m_ + 1.0) * sizeof(double) + 2.0 * sizeof(int);
    if (size_ * memberBytes > PopulationMemoryLimit) {
        return ResultOutOfMemory;
    }
    if (requireBounds_) {
        for (int j = 0; j < n_; ++j) {
            if (lower_[j] == -Infinity || upper_[j] >= Infinity) {
                return ResultUnbounded;
            }
        }
    }
    for (int j = 0; j < n_; ++j) {
        if (lower_[j] > upper_[j]) {
            return ResultInfeasible;
        }
    }
    for (int i = 0; i < m_; ++i) {
        if (rowLower_[i] > rowUpper_[i]) {
            return ResultInfeasible;
        }
    }
    return -1;
}

bool PopulationSearch::evaluateValues(const std::vector<double>& x, std::vector<double>& values) {
    ++evaluations_;
    std::vector<double> point(n_);
    for (int j = 0; j < n_; ++j) {
        point[j] = x[j] * columnScale_[j];
    }
    values.assign(m_ + 1, 0.0);
    if (evalfuncs(*control_, values.data(), point.data()) == 0) {
        return false;
    }
    for (int i = 0; i <= m_; ++i) {
        values[i] /= rowScale_[i];
    }
    if (maximise_) {
        values[m_] = -values[m_];
    }
    return std::all_of(values.begin(), values.end(), [](double v) { return !std::isnan(v); });
}

bool PopulationSearch::scale() {
    if (!evaluateValues(x_, values_)) {
        return false;
    }
    if (!scaling_) {
        return true;
    }
    const auto factorOf = [&](double value) {
        return std::fabs(value) < scaleThreshold_ ? 1.0 : std::fabs(value);
    };
    for (int j = 0; j < n_; ++j) {
        columnScale_[j] = factorOf(x_[j]);
        x_[j] /= columnScale_[j];
        for (double* bound : {&lower_[j], &upper_[j]}) {
            if (std::fabs(*bound) < Infinity) {
                *bound /= columnScale_[j];
            }
        }
    }
    for (int i = 0; i <= m_; ++i) {
        rowScale_[i] = factorOf(values_[i]);
        values_[i] /= rowScale_[i];
        for (double* bound : {&rowLower_[i], &rowUpper_[i]}) {
            if (std::fabs(*bound) < Infinity) {
                *bound /= rowScale_[i];
            }
        }
    }
    return true;
}

void PopulationSearch::unscale() {
    for (int j = 0; j < n_; ++j) {
        x_[j] *= columnScale_[j];
        for (double* bound : {&lower_[j], &upper_[j]}) {
            if (std::fabs(*bound) < Infinity) {
                *bound *= columnScale_[j];
            }
        }
        for (Member& member : population_) {
            member.x[j] *= columnScale_[j];
        }
    }
    for (int i = 0; i <= m_; ++i) {
        for (double* bound : {&rowLower_[i], &rowUpper_[i]}) {
            if (std::fabs(*bound) < Infinity) {
                *bound *= rowScale_[i];
            }
        }
    }
    std::fill(columnScale_.begin(), columnScale_.end(), 1.0);
    std::fill(rowScale_.begin(), rowScale_.end(), 1.0);
}

bool PopulationSearch::withinRows(const std::vector<double>& values) const {
    for (int i = 0; i < m_; ++i) {
        if (values[i] < rowLower_[i] || values[i] > rowUpper_[i]) {
            return false;
        }
    }
    return true;
}

Verdict PopulationSearch::evaluate(std::vector<double>& x, double& penalized, double& raw) {
    std::vector<double> values;
    if (!evaluateValues(x, values)) {
        return Verdict::Failed;
    }
    double inequalities = 0.0;
    double equalities = 0.0;
    for (int i = 0; i < m_; ++i) {
        const double v = values[i];
        const double below = (rowLower_[i] - v) / (std::fabs(v) + 1.0);
        const double above = (v - rowUpper_[i]) / (std::fabs(v) + 1.0);
        if (rowLower_[i] < rowUpper_[i]) {
            if (below > tolerance_) {
                inequalities += below * below;
            } else if (above > tolerance_) {
                inequalities += above * above;
            }
        } else if (below * below > tolerance_) {
            equalities += below * below;
        }
    }
    raw = values[m_];
    if (equalities > 0.01 || inequalities > 0.0) {
        if (++infeasibleInRow_ <= allowance_) {
            return Verdict::Rejected;
        }
    }
    infeasibleInRow_ = 0;
    penalized = raw + inequalityWeight_ * inequalities + equalityWeight_ * equalities;
    return Verdict::Accepted;
}

void PopulationSearch::round(std::vector<double>& x) const {
    for (int j = 0; j < n_; ++j) {
        if (!integer_[j]) {
            continue;
        }
        const double value = x[j] * columnScale_[j];
        const double lo = lower_[j] * columnScale_[j];
        const double up = upper_[j] * columnScale_[j];
        double nearest = std::floor(value + 0.5);
        if (nearest < lo || nearest > up) {
            const double other = nearest > value ? nearest - 1.0 : nearest + 1.0;
            nearest = other >= lo && other <= up ? other : value;
        }
        x[j] = nearest / columnScale_[j];
    }
}

bool PopulationSearch::repair(std::vector<double>& x, const Member* reference, double& penalized,
                              double& raw) {
    if (reference == nullptr) {
        return false;
    }
    std::vector<double> values;
    for (int k = RepairTries; k >= 1; --k) {
        const double b = random_->uniform() * k / RepairTries;
        std::vector<double> blend(n_);
        for (int j = 0; j < n_; ++j) {
            blend[j] = b * x[j] + (1.0 - b) * reference->x[j];
        }
        round(blend);
        if (!evaluateValues(blend, values)) {
            return false;
        }
        if (withinRows(values)) {
            x = blend;
            raw = penalized = values[m_];
            return true;
        }
    }
    return false;
}

const Member* PopulationSearch::bestFeasible() const {
    if (bestFeasibleAt_ < population_.size() && population_[bestFeasibleAt_].id == bestFeasibleId_) {
        return &population_[bestFeasibleAt_];
    }
    for (std::size_t k = 0; k < population_.size(); ++k) {
        if (population_[k].id == bestFeasibleId_) {
            bestFeasibleAt_ = k;
            return &population_[k];
        }
    }
    return nullptr;
}

void PopulationSearch::admit(Member& member) {
    member.id = nextId_++;
    lastChildId_ = member.id;
    if (member.feasible()) {
        ++feasibleCreated_;
        const Member* best = bestFeasible();
        if (best == nullptr || member.raw < best->raw) {
            bestFeasibleId_ = member.id;
            lastImprovement_ = seconds();
        }
    }
}

void PopulationSearch::sortPopulation() {
    // A member goes before the members of equal value that were there before it.
    std::sort(population_.begin(), population_.end(), [](const Member& a, const Member& b) {
        return a.penalized < b.penalized || (a.penalized == b.penalized && a.id > b.id);
    });
}

void PopulationSearch::insert(Member member) {
    admit(member);
    const long id = member.id;
    const auto at =
        std::lower_bound(population_.begin(), population_.end(), member.penalized,
                         [](const Member& other, double value) { return other.penalized < value; });
    population_.insert(at, std::move(member));
    const int count = static_cast<int>(population_.size());
    if (count <= size_) {
        return;
    }
    const int feasible = static_cast<int>(
        std::count_if(population_.begin(), population_.end(), [](const Member& m) { return m.feasible(); }));
    const int d = std::min(count - 3, count - static_cast<int>(std::floor(0.3 * count)));
    const int first = std::max(2, d);
    const int last = count - 1;
    for (int draw = 0;; ++draw) {
        const int k = first + static_cast<int>(random_->uniform() * (last - first + 1));
        const Member& candidate = population_[k - 1];
        const bool kept = candidate.id == id || candidate.id == bestFeasibleId_;
        // After many refusals the last eligible position goes, so that removal always ends.
        const bool forced = draw > 4 * count;
        if (!kept && (!candidate.feasible() || random_->uniform() <= static_cast<double>(feasible) / count ||
                      forced)) {
            population_.erase(population_.begin() + (k - 1));
            return;
        }
        if (forced && first == last) {
            population_.pop_back();
            return;
        }
    }
}

int PopulationSearch::position(bool mutation) {
    std::vector<int>& picks = mutation ? mutationPicks_ : crossoverPicks_;
    const double operations = static_cast<double>(mutation ? mutations_ : crossovers_);
    const double share = operations * (mutation ? 3.0 : 6.0) / size_;
    const int count = static_cast<int>(population_.size());
    int k = 2;
    for (int draw = 0; draw < 2 * size_; ++draw) {
        k = std::max(2, static_cast<int>(std::floor(random_->uniform() * size_)));
        k = std::min(k, count);
        if (picks[k] <= share) {
            break;
        }
    }
    return k;
}

int PopulationSearch::stopCode(int reason) const {
    switch (reason) {
    case StopIterationLimit:
        return ResultIterationLimit;
    case StopTimeLimit:
        return ResultTimeLimit;
    case StopNodeLimit:
        return ResultNodeLimit;
    case StopSolutionLimit:
        return ResultSolutionLimit;
    default:
        return ResultCallbackStop;
    }
}

int PopulationSearch::progress(bool accepted, double raw) {
    if (!accepted) {
        ++rejected_;
        if (seconds() - lastImprovement_ > stallTime_) {
            return ResultStalled;
        }
        if (rejected_ % (n_ + 1) != 0) {
            return Searching;
        }
    } else {
        rejected_ = 0;
        const double best = population_.front().penalized;
        if (!noted_ || std::fabs(best - notedValue_) / std::fabs(notedValue_ + 1.0) > improvementTolerance_) {
            lastImprovement_ = seconds();
            noted_ = true;
            notedValue_ = best;
        }
    }
    return iterationReport(++reports_, raw);
}

int PopulationSearch::iterationReport(int count, double raw) {
    const double began = seconds();
    const double value = raw * rowScale_[m_] * (maximise_ ? -1.0 : 1.0);
    const int reason = reportprogress(*control_, ReportIteration | 0x20, count, value);
    lastImprovement_ += seconds() - began;
    return reason != StopNone ? stopCode(reason) : Searching;
}

int PopulationSearch::nodeReport() {
    int flags = ReportNode;
    double value = 0.0;
    if (const Member* best = bestFeasible()) {
        flags |= ReportBestValue;
        value = best->raw * rowScale_[m_] * (maximise_ ? -1.0 : 1.0);
    }
    const double began = seconds();
    const int reason = reportprogress(*control_, flags, feasibleCreated_, value);
    lastImprovement_ += seconds() - began;
    return reason != StopNone ? stopCode(reason) : Searching;
}

int PopulationSearch::answer(int code) {
    if (const Member* best = bestFeasible()) {
        x_ = best->x;
        return code;
    }
    if (!population_.empty()) {
        x_ = population_.front().x;
    }
    const bool limit = code != SearchConverged && code != ResultConverged && code != ResultStalled;
    return limit ? code : ResultInfeasible;
}

int PopulationSearch::solve(EngineRun& run) {
    for (int j = 0; j < n_; ++j) {
        if (lower_[j] > upper_[j]) {
            return ResultInfeasible;
        }
    }
    evaluations_ = 0;
    if (!scale()) {
        unscale();
        return ResultEvaluationFailed;
    }
    random_.emplace(fixedSeed ? *fixedSeed : clockSeed());
    sampleLower_.resize(n_);
    sampleUpper_.resize(n_);
    for (int j = 0; j < n_; ++j) {
        const double reach = OpenRange * std::max(1.0, std::fabs(x_[j]));
        sampleLower_[j] = lower_[j] <= -Infinity ? std::min(x_[j], upper_[j]) - reach : lower_[j];
        sampleUpper_[j] = upper_[j] >= Infinity ? std::max(x_[j], lower_[j]) + reach : upper_[j];
    }
    population_.clear();
    mutationPicks_.assign(static_cast<std::size_t>(size_) + 2, 0);
    crossoverPicks_.assign(static_cast<std::size_t>(size_) + 2, 0);
    lastImprovement_ = seconds();
    bestX_ = x_;
    int code = startingPopulation();
    const double convergence = scaleThreshold_;
    while (code == Searching) {
        const int count = static_cast<int>(population_.size());
        if (acceptedCrossovers_ >= n_) {
            const int k = std::max(1, count * 99 / 100);
            const double best = population_.front().penalized;
            if (std::fabs(population_[k - 1].penalized - best) / std::max(std::fabs(best), 1.0) <=
                convergence) {
                code = SearchConverged;
                break;
            }
        }
        if (random_->uniform() < mutationProbability_) {
            code = mutation();
            if (code != Searching) {
                break;
            }
        }
        code = crossover();
        if (code != Searching) {
            break;
        }
        if (population_.front().id == lastChildId_) {
            code = localSearch();
        }
    }
    if (code == ResultEvaluationFailed) {
        unscale();
        return code;
    }
    code = answer(code);
    run.objective =
        population_.empty() ? 0.0 : (bestFeasible() ? bestFeasible()->raw : population_.front().raw);
    run.objective *= rowScale_[m_];
    unscale();
    return code == SearchConverged ? ResultConverged : code;
}

} // namespace lindral::populationsearch

namespace lindral {
namespace {

using populationsearch::PopulationSearch;

PopulationSearch& searchOf(EngineRun& run) {
    return static_cast<PopulationSearch&>(*run.engine);
}

int nspinit(EngineRun& run) {
    run.engine = std::make_unique<PopulationSearch>();
    const int failure = searchOf(run).setup(run);
    if (failure >= 0) {
        run.result = failure;
        return 0;
    }
    run.result = ResultConverged;
    return 1;
}

int nspsolve(EngineRun& run) {
    const int result = searchOf(run).solve(run);
    run.result = result;
    switch (result) {
    case ResultSolved:
    case ResultConverged:
    case ResultStalled:
    case ResultUnbounded:
    case ResultInfeasible:
        return 1;
    default:
        return 0;
    }
}

int nspend(EngineRun& run) {
    if (run.engine) {
        searchOf(run).finish(run);
        run.engine.reset();
    }
    run.x = run.lower = run.upper = nullptr;
    return 1;
}

} // namespace

EngineDescriptor nspEngine(SolverControl& control) {
    return EngineDescriptor{&control, &nspinit, &nspsolve, &nspend};
}

FixedSearchSeed::FixedSearchSeed(std::int32_t seed) : previous_(populationsearch::fixedSeed) {
    populationsearch::fixedSeed = seed;
}

FixedSearchSeed::~FixedSearchSeed() {
    populationsearch::fixedSeed = previous_;
}

} // namespace lindral
