#include "solver/population/populationSearch.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <cmath>

namespace lindral::populationsearch {

int PopulationSearch::startingPopulation() {
    const int normalAllowance = 2 * n_;
    allowance_ = normalAllowance;
    int every = 2 * n_;
    long attempts = 0;
    int code = Searching;
    // Members are appended and put in order once at the end: inserting each in its place would cost
    // time in the square of the population size.
    for (int i = 1; i <= size_ && code == Searching; ++i) {
        bool accepted = false;
        while (!accepted && code == Searching) {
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
                code = ResultEvaluationFailed;
                break;
            }
            if (attempts == 0 && verdict == Verdict::Accepted) {
                every = std::max(n_, 1);
            }
            ++attempts;
            accepted = verdict == Verdict::Accepted || repair(candidate, bestFeasible(), penalized, raw);
            if (accepted) {
                Member member{penalized, raw, std::move(candidate), 0};
                admit(member);
                population_.push_back(std::move(member));
            }
            // A large population takes long to draw: the time limit and the callback are heard as often as
            // in the search itself, without counting an iteration.
            if (attempts % (n_ + 1) == 0) {
                code = iterationReport(reports_, raw);
            }
        }
        if (evaluations_ > static_cast<long>(i) * n_) {
            allowance_ = static_cast<int>(normalAllowance * (static_cast<double>(i) * n_ / evaluations_));
        }
    }
    allowance_ = normalAllowance;
    sortPopulation();
    return code;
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

} // namespace lindral::populationsearch
