#include "solver/nspEngine.h"
#include "solver/problemAccess.h"
#include "solver/problemTypes.h"
#include "solver/searchRandom.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace lindral {
namespace {

constexpr int LocalRounds = 2;
constexpr int CrossoverRounds = 2;
constexpr int RepairTries = 3;
constexpr double BoundaryMutation = 0.5;
constexpr double UniformMutation = 0.5;
constexpr double BlendThreshold = 0.67;
constexpr int SizeColumns = 400;
constexpr int SizeRows = 200;
// How far an unbounded side reaches when points are drawn, relative to the start's magnitude.
constexpr double OpenRange = 1000.0;
// Codes of the search that are not run results.
constexpr int Searching = -1;
constexpr int SearchConverged = 0;

thread_local std::optional<std::int32_t> fixedSeed;

std::int32_t clockSeed() {
    using namespace std::chrono;
    const auto ticks = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return -static_cast<std::int32_t>(ticks & 0x7fffffff);
}

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Member {
    double penalized = 0.0;
    double raw = 0.0;
    std::vector<double> x;
    long id = 0;
    bool feasible() const { return penalized == raw; }
};

enum class Verdict { Accepted, Rejected, Failed };

// Mean, dispersion, least and largest value of one quantity over the members.
struct Statistic {
    double mean = 0.0;
    double dispersion = 0.0;
    double least = 0.0;
    double largest = 0.0;
};

class PopulationSearch : public EngineState {
public:
    // The run result of a failed set-up, or -1.
    int setup(EngineRun& run);
    int solve(EngineRun& run);
    void finish(EngineRun& run);

private:
    void readSettings(const SolverControl& control);
    bool scale();
    void unscale();
    bool evaluateValues(const std::vector<double>& x, std::vector<double>& values);
    Verdict evaluate(std::vector<double>& x, double& penalized, double& raw);
    bool withinRows(const std::vector<double>& values) const;
    void round(std::vector<double>& x) const;
    bool repair(std::vector<double>& x, const Member* reference, double& penalized, double& raw);
    const Member* bestFeasible() const;
    void insert(Member member);
    int position(bool mutation);
    double drawIn(int j) {
        return sampleLower_[j] + random_->uniform() * (sampleUpper_[j] - sampleLower_[j]);
    }
    int startingPopulation();
    int mutation();
    int crossover();
    int localSearch();
    // Bookkeeping after a candidate; the search's stop code or Searching.
    int progress(bool accepted, double raw);
    int nodeReport();
    int stopCode(int reason) const;
    int answer(int code);
    std::vector<Statistic> statistics(const std::vector<const Member*>& members, bool rows);

    SolverControl* control_ = nullptr;
    int n_ = 0;
    int m_ = 0;
    bool maximise_ = false;
    bool scaling_ = true;
    int size_ = 0;
    double stallTime_ = 30.0;
    double horizon_ = 0.0;
    bool requireBounds_ = true;
    double scaleThreshold_ = 1e-4;
    double tolerance_ = 1e-8;
    double improvementTolerance_ = 0.0;
    double mutationProbability_ = 0.075;
    double inequalityWeight_ = 0.0;
    double equalityWeight_ = 0.0;

    std::vector<double> x_, start_, lower_, upper_, columnScale_, bestX_;
    std::vector<double> sampleLower_, sampleUpper_;
    std::vector<double> rowLower_, rowUpper_, rowScale_, values_;
    std::vector<int> integer_;

    std::vector<Member> population_;
    std::vector<int> mutationPicks_, crossoverPicks_;
    long nextId_ = 1;
    long bestFeasibleId_ = 0;
    long lastChildId_ = 0;
    std::optional<SearchRandom> random_;

    long evaluations_ = 0;
    long mutations_ = 0;
    long crossovers_ = 0;
    long acceptedCrossovers_ = 0;
    long acceptedLocal_ = 0;
    int feasibleCreated_ = 0;
    long rejected_ = 0;
    int infeasibleInRow_ = 0;
    int allowance_ = 0;
    int reports_ = 0;
    double lastImprovement_ = 0.0;
    bool noted_ = false;
    double notedValue_ = 0.0;
    int result_ = ResultConverged;
};

void PopulationSearch::readSettings(const SolverControl& control) {
    n_ = getprobinfo(control, 0);
    m_ = getprobinfo(control, 3);
    maximise_ = getprobinfo(control, 6) != 0;
    scaling_ = getprobinfo(control, 8) != 0;
    const double requested = getlimit(control, 4);
    size_ = requested < 10.0 ? std::min(10 * n_, 200) : static_cast<int>(requested);
    size_ = std::max(size_, 10);
    stallTime_ = getlimit(control, 5);
    horizon_ = getlimit(control, 2);
    requireBounds_ = getengineflags(control, 3) != 0;
    gettolerance(control, scaleThreshold_, 2);
    gettolerance(control, tolerance_, 0);
    if (tolerance_ == 0.0) {
        tolerance_ = 1e-8;
    }
    gettolerance(control, improvementTolerance_, 1);
    gettolerance(control, mutationProbability_, 3);
    inequalityWeight_ = 1.0 / std::sqrt(tolerance_);
    equalityWeight_ = std::sqrt(inequalityWeight_);
}

int PopulationSearch::setup(EngineRun& run) {
    control_ = run.control;
    readSettings(*control_);
    if (n_ > SizeColumns || m_ > SizeRows) {
        return ResultFailure;
    }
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
    for (const Member& member : population_) {
        if (member.id == bestFeasibleId_) {
            return &member;
        }
    }
    return nullptr;
}

void PopulationSearch::insert(Member member) {
    member.id = nextId_++;
    const long id = member.id;
    if (member.feasible()) {
        ++feasibleCreated_;
        const Member* best = bestFeasible();
        if (best == nullptr || member.raw < best->raw) {
            bestFeasibleId_ = id;
            lastImprovement_ = seconds();
        }
    }
    const auto at = std::find_if(population_.begin(), population_.end(),
                                 [&](const Member& other) { return other.penalized >= member.penalized; });
    population_.insert(at, std::move(member));
    lastChildId_ = id;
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
    const double began = seconds();
    const double value = raw * rowScale_[m_] * (maximise_ ? -1.0 : 1.0);
    const int reason = reportprogress(*control_, ReportIteration | 0x20, ++reports_, value);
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

int PopulationSearch::startingPopulation() {
    const int normalAllowance = 2 * n_;
    allowance_ = normalAllowance;
    int every = 2 * n_;
    long attempts = 0;
    for (int i = 1; i <= size_; ++i) {
        for (;;) {
            std::vector<double> candidate(n_);
            const bool fromStart = attempts == 0 || attempts % every == 0;
            for (int j = 0; j < n_; ++j) {
                candidate[j] = fromStart ? std::clamp(x_[j], lower_[j], upper_[j]) : drawIn(j);
            }
            round(candidate);
            double penalized = 0.0;
            double raw = 0.0;
            const Verdict verdict = evaluate(candidate, penalized, raw);
            if (verdict == Verdict::Failed) {
                return ResultEvaluationFailed;
            }
            if (attempts == 0 && verdict == Verdict::Accepted) {
                every = std::max(n_, 1);
            }
            ++attempts;
            bool accepted = verdict == Verdict::Accepted;
            if (!accepted) {
                accepted = repair(candidate, bestFeasible(), penalized, raw);
            }
            if (accepted) {
                insert(Member{penalized, raw, candidate, 0});
                break;
            }
        }
        if (evaluations_ > static_cast<long>(i) * n_) {
            allowance_ = static_cast<int>(normalAllowance * (static_cast<double>(i) * n_ / evaluations_));
        }
    }
    allowance_ = normalAllowance;
    return Searching;
}

int PopulationSearch::mutation() {
    const int k = position(true);
    ++mutationPicks_[k];
    ++mutations_;
    const Member parent = population_[k - 1];
    std::vector<double> child = parent.x;
    // Every column may mutate, the last one included: integer columns that only mutation can move would
    // otherwise stay where the starting population put them.
    const int j = std::min(n_ - 1, static_cast<int>(std::floor(random_->uniform() * n_)));
    if (random_->uniform() < BoundaryMutation) {
        child[j] = random_->uniform() >= 0.5 ? sampleUpper_[j] : sampleLower_[j];
    } else if (acceptedCrossovers_ >= horizon_ || random_->uniform() >= UniformMutation) {
        child[j] = drawIn(j);
    } else {
        const double t = std::max(0.0, 1.0 - acceptedCrossovers_ / horizon_);
        const auto shrink = [&](double y) { return y * (1.0 - std::pow(random_->uniform(), t * t)); };
        if (random_->uniform() >= 0.5) {
            child[j] -= shrink(child[j] - sampleLower_[j]);
        } else {
            child[j] += shrink(sampleUpper_[j] - child[j]);
        }
    }
    round(child);
    double penalized = 0.0;
    double raw = 0.0;
    const Verdict verdict = evaluate(child, penalized, raw);
    if (verdict == Verdict::Failed) {
        return ResultEvaluationFailed;
    }
    const Member* reference = parent.feasible() ? &parent : bestFeasible();
    const bool accepted = verdict == Verdict::Accepted || repair(child, reference, penalized, raw);
    if (accepted && 0.99 * population_.back().penalized > penalized) {
        insert(Member{penalized, raw, child, 0});
    }
    return progress(accepted, raw);
}

int PopulationSearch::crossover() {
    ++crossovers_;
    const double choice = random_->uniform();
    const int rounds = choice >= BlendThreshold ? CrossoverRounds : 1;
    int a = 2;
    int b = 2;
    for (int r = 0; r < rounds; ++r) {
        a = position(false);
        b = position(false);
        for (int draw = 0; a == b && draw < 4 * size_; ++draw) {
            b = position(false);
        }
        const std::vector<double>& first = population_[a - 1].x;
        const std::vector<double>& second = population_[b - 1].x;
        bool differ = false;
        for (int j = 0; j < n_ && !differ; ++j) {
            differ = std::fabs(first[j] - second[j]) >= tolerance_;
        }
        if (a == b || !differ) {
            return progress(false, population_.front().raw);
        }
    }
    ++crossoverPicks_[a];
    ++crossoverPicks_[b];
    const Member parentA = population_[a - 1];
    const Member parentB = population_[b - 1];
    const Member& best = population_.front();
    std::vector<double> child(n_);
    if (choice >= BlendThreshold) {
        const double lambda = random_->uniform();
        const int cut =
            random_->uniform() >= 0.5 ? static_cast<int>(std::floor(random_->uniform() * (n_ - 1))) : 0;
        for (int j = 0; j < n_; ++j) {
            child[j] = j < cut ? parentA.x[j] : lambda * parentA.x[j] + (1.0 - lambda) * parentB.x[j];
        }
    } else {
        const bool penalties = best.penalized - best.raw < parentA.penalized - parentA.raw;
        const auto value = [&](const Member& m) { return penalties ? m.penalized - m.raw : m.penalized; };
        const double fa = value(parentA);
        const double fb = value(parentB);
        const double fc = value(best);
        for (int j = 0; j < n_; ++j) {
            const double xa = parentA.x[j];
            const double xb = parentB.x[j];
            const double xc = best.x[j];
            const double numerator =
                (xa * xa - xb * xb) * fc + (xb * xb - xc * xc) * fa + (xc * xc - xa * xa) * fb;
            const double denominator = 2.0 * ((xa - xb) * fc + (xb - xc) * fa + (xc - xa) * fb);
            const double vertex = numerator / denominator;
            // Three collinear points have no vertex: take the parents' midpoint.
            child[j] = std::isfinite(vertex) ? vertex : 0.5 * (xa + xb);
        }
    }
    for (int j = 0; j < n_; ++j) {
        child[j] = std::clamp(child[j], lower_[j], upper_[j]);
    }
    round(child);
    double penalized = 0.0;
    double raw = 0.0;
    const Verdict verdict = evaluate(child, penalized, raw);
    if (verdict == Verdict::Failed) {
        return ResultEvaluationFailed;
    }
    const Member* reference = parentA.feasible() ? &parentA : (parentB.feasible() ? &parentB : nullptr);
    const bool accepted = verdict == Verdict::Accepted || repair(child, reference, penalized, raw);
    if (!accepted || penalized >= population_.back().penalized) {
        // Children that never enter must not keep a search going past its stall time.
        return seconds() - lastImprovement_ > stallTime_ ? ResultStalled : Searching;
    }
    ++acceptedCrossovers_;
    insert(Member{penalized, raw, child, 0});
    if (const Member* feasible = bestFeasible()) {
        bestX_ = feasible->x;
    }
    return nodeReport();
}

int PopulationSearch::localSearch() {
    for (int r = 0; r < LocalRounds; ++r) {
        const Member best = population_.front();
        const Member& worst = population_.back();
        std::vector<double> child(n_);
        bool complete = true;
        for (int j = 0; j < n_ && complete; ++j) {
            const double range = sampleUpper_[j] - sampleLower_[j];
            const double spread = std::fabs(worst.x[j] - best.x[j]);
            if (range <= 0.0 || spread <= 0.0) {
                // A column the population agrees on, or a fixed one, stays where the best member has it.
                child[j] = best.x[j];
                continue;
            }
            const double u = std::clamp((best.x[j] - sampleLower_[j]) / range, 0.0, 1.0);
            const double k = u * (1.0 - u) * range * range / (spread / 4.0) - 1.0;
            const double a = u * k;
            const double b = (1.0 - u) * k;
            if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b)) {
                complete = false;
                break;
            }
            child[j] = std::clamp(sampleLower_[j] + random_->beta(a, b) * range, lower_[j], upper_[j]);
        }
        if (!complete) {
            return Searching;
        }
        round(child);
        double penalized = 0.0;
        double raw = 0.0;
        const Verdict verdict = evaluate(child, penalized, raw);
        if (verdict == Verdict::Failed) {
            return ResultEvaluationFailed;
        }
        const bool accepted = verdict == Verdict::Accepted || repair(child, bestFeasible(), penalized, raw);
        const bool kept = accepted && penalized < population_.back().penalized;
        if (kept) {
            ++acceptedLocal_;
            insert(Member{penalized, raw, child, 0});
        }
        if (const int code = progress(accepted, raw); code != Searching) {
            return code;
        }
        if (kept) {
            return Searching;
        }
    }
    return Searching;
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
    mutationPicks_.assign(size_ + 2, 0);
    crossoverPicks_.assign(size_ + 2, 0);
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

std::vector<Statistic> PopulationSearch::statistics(const std::vector<const Member*>& members, bool rows) {
    const int count = rows ? m_ : n_;
    std::vector<Statistic> result(count);
    std::vector<std::vector<double>> samples;
    for (const Member* member : members) {
        if (!rows) {
            samples.push_back(member->x);
            continue;
        }
        std::vector<double> values(m_ + 1);
        if (evalfuncs(*control_, values.data(), member->x.data()) != 0) {
            samples.push_back(values);
        }
    }
    // Without members the final point describes itself, with no dispersion.
    if (samples.empty()) {
        samples.push_back(rows ? values_ : x_);
    }
    const double size = static_cast<double>(samples.size());
    for (int k = 0; k < count; ++k) {
        Statistic& s = result[k];
        s.least = s.largest = samples.front()[k];
        double sum = 0.0;
        for (const auto& sample : samples) {
            sum += sample[k];
            s.least = std::min(s.least, sample[k]);
            s.largest = std::max(s.largest, sample[k]);
        }
        s.mean = sum / size;
        double squares = 0.0;
        for (const auto& sample : samples) {
            squares += (sample[k] - s.mean) * (sample[k] - s.mean);
        }
        s.dispersion = std::sqrt(squares / (samples.size() > 1 ? size - 1.0 : size));
    }
    return result;
}

void PopulationSearch::finish(EngineRun& run) {
    if (control_ == nullptr) {
        return;
    }
    std::vector<double> activities(m_ + 1, 0.0);
    const bool evaluated = evalfuncs(*control_, activities.data(), x_.data()) != 0;
    values_ = activities;
    std::vector<const Member*> members;
    for (const Member& member : population_) {
        if (run.result == ResultInfeasible || member.feasible()) {
            members.push_back(&member);
        }
    }
    const std::vector<Statistic> columns = statistics(members, false);
    const std::vector<Statistic> rowStatistics = statistics(members, true);
    if (!evaluated || evalfuncs(*control_, activities.data(), x_.data()) == 0) {
        return;
    }
    const auto field = [](const std::vector<Statistic>& from, double Statistic::*part) {
        std::vector<double> values;
        for (const Statistic& s : from) {
            values.push_back(s.*part);
        }
        return values;
    };
    const std::vector<double> columnMeans = field(columns, &Statistic::mean);
    const std::vector<double> rowMeans = field(rowStatistics, &Statistic::mean);
    const std::vector<double> columnDispersion = field(columns, &Statistic::dispersion);
    const std::vector<double> columnLeast = field(columns, &Statistic::least);
    const std::vector<double> columnLargest = field(columns, &Statistic::largest);
    const std::vector<double> rowDispersion = field(rowStatistics, &Statistic::dispersion);
    const std::vector<double> rowLeast = field(rowStatistics, &Statistic::least);
    const std::vector<double> rowLargest = field(rowStatistics, &Statistic::largest);
    ResultSet results;
    results.numcols = n_;
    results.columnLower = lower_.data();
    results.x = x_.data();
    results.columnUpper = upper_.data();
    results.reducedCosts = columnMeans.data();
    results.numrows = m_;
    results.rowLower = rowLower_.data();
    results.activities = activities.data();
    results.rowUpper = rowUpper_.data();
    results.duals = rowMeans.data();
    RangeSet ranges;
    ranges.numcols = n_;
    ranges.columnValues = columnDispersion.data();
    ranges.columnIncrease = columnLargest.data();
    ranges.columnDecrease = columnLeast.data();
    ranges.numrows = m_;
    ranges.rowValues = rowDispersion.data();
    ranges.rowIncrease = rowLargest.data();
    ranges.rowDecrease = rowLeast.data();
    storeresults(*control_, results, &ranges);
}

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

FixedSearchSeed::FixedSearchSeed(std::int32_t seed) : previous_(fixedSeed) {
    fixedSeed = seed;
}

FixedSearchSeed::~FixedSearchSeed() {
    fixedSeed = previous_;
}

} // namespace lindral
