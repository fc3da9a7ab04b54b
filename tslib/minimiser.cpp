#include "tslib/minimiser.h"

#include "tslib/errors.h"
#include "tslib/random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tslib {

namespace {

using Point = std::vector<double>;

constexpr double kNoValueYet = 1e100;
constexpr double kLineThreshold = 1e20;

// The working storage of one run. The random draws happen in the order the steps name them: that order
// fixes the run for a given seed, so no draw may be moved, merged or skipped.
class AnnealingSimplex {
public:
    AnnealingSimplex(std::span<const double> lower, std::span<const double> upper,
                     const MinimiserObjective& objective, const AnnealingSimplexOptions& options,
                     const bool& stop)
        : lower_(lower), upper_(upper), objective_(objective), options_(options), stop_(stop),
          n_(static_cast<int>(lower.size())), m_(std::max(options.populationSize, n_ + 1)),
          population_(m_, Point(n_)), populationValue_(m_), vertex_(n_ + 1, Point(n_)), vertexValue_(n_ + 1),
          vertexMember_(n_ + 1, 0), mean_(n_), deviation_(n_), xw_(n_), centroid_(n_), x_(n_), xr_(n_),
          lineResult_(n_) {}

    MinimiserResult Run() {
        StartPopulation();
        while (!stop_) {
            ComputeMeanAndDeviation();
            ChooseSimplex();
            if (!MoveWorstVertex())
                break;
            FindBestAndWorstMembers();
            if (options_.testConvergence && Converged())
                break;
            if (BudgetSpent()) {
                budgetEnded_ = true;
                break;
            }
        }
        MinimiserResult result;
        result.x = population_[best_];
        result.bestValue = objective_(result.x);
        result.evaluations = evaluations_;
        result.budgetEnded = budgetEnded_;
        return result;
    }

private:
    // Read at the end of every generation and after every expansion step: an expansion is the one loop
    // that no fixed count bounds, and along a long descent it would run on for as long as it improves.
    bool BudgetSpent() const { return evaluations_ >= options_.maxEvaluations; }

    double Evaluate(const Point& point) {
        const double value = objective_(point);
        ++evaluations_;
        return value;
    }

    void StartPopulation() {
        double lowest = kNoValueYet;
        double highest = -kNoValueYet;
        int first = 0;
        if (!options_.startPoint.empty()) {
            population_[0] = options_.startPoint;
            populationValue_[0] = Evaluate(population_[0]);
            lowest = highest = populationValue_[0];
            first = 1;
        }
        for (int i = first; i < m_; ++i) {
            for (int j = 0; j < n_; ++j)
                population_[i][j] = lower_[j] + RandomUniform() * (upper_[j] - lower_[j]);
            populationValue_[i] = Evaluate(population_[i]);
            if (populationValue_[i] < lowest)
                lowest = populationValue_[i];
            if (populationValue_[i] > highest)
                highest = populationValue_[i];
        }
        temperature_ = highest - lowest;
    }

    void ComputeMeanAndDeviation() {
        for (int j = 0; j < n_; ++j) {
            double sum = 0;
            for (const Point& p : population_)
                sum += p[j];
            mean_[j] = sum / m_;
            double squares = 0;
            for (const Point& p : population_)
                squares += (p[j] - mean_[j]) * (p[j] - mean_[j]);
            deviation_[j] = std::sqrt(squares / m_);
        }
    }

    int RandomMember() const { return static_cast<int>(std::nearbyint(RandomUniform() * (m_ - 1))); }

    void ChooseSimplex() {
        if (m_ == n_ + 1) {
            for (int k = 0; k <= n_; ++k)
                vertexMember_[k] = k;
        } else {
            vertexMember_[0] = RandomMember();
            for (int k = 1; k <= n_; ++k) {
                const auto taken = vertexMember_.begin() + k;
                int r = 0;
                do
                    r = RandomMember();
                while (std::find(vertexMember_.begin(), taken, r) != taken);
                vertexMember_[k] = r;
            }
        }
        for (int k = 0; k <= n_; ++k) {
            vertex_[k] = population_[vertexMember_[k]];
            vertexValue_[k] = populationValue_[vertexMember_[k]];
        }
    }

    // One generation's move of the simplex; false when the stop flag ended it.
    bool MoveWorstVertex() {
        ChooseWorstVertex();
        for (int j = 0; j < n_; ++j) {
            double sum = 0;
            for (const Point& v : vertex_)
                sum += v[j];
            centroid_[j] = (sum - xw_[j]) / n_;
        }
        double beta = RandomUniform() + 0.5;
        const double fr = EvaluateCombination(1 + beta, centroid_, -beta, xw_, xr_);
        if (stop_)
            return false;
        if (fr < fw_)
            return TakeReflection(fr, beta);
        const double t1 = fr - RandomUniform() * temperature_;
        const double t2 = fw_ + RandomUniform() * temperature_;
        if (t1 > t2)
            return ContractInside();
        return MoveUphill(fr);
    }

    // Under a positive temperature a vertex that is not the worst can be picked, so that the simplex also
    // moves away from merely poor regions; the best vertex itself is never picked, except as vertex 0.
    void ChooseWorstVertex() {
        lo_ = 0;
        int hi = 0;
        for (int k = 1; k <= n_; ++k) {
            if (vertexValue_[k] < vertexValue_[lo_])
                lo_ = k;
            else if (vertexValue_[k] > vertexValue_[hi])
                hi = k;
        }
        flo_ = vertexValue_[lo_];
        const double cap = options_.temperatureSpread * (vertexValue_[hi] - vertexValue_[lo_]);
        if (cap < temperature_)
            temperature_ = cap;
        double gMax = flo_;
        w_ = 0;
        for (int k = 0; k <= n_; ++k) {
            const double g = vertexValue_[k] + RandomUniform() * temperature_;
            if (g > gMax && k != lo_) {
                w_ = k;
                gMax = g;
            }
        }
        xw_ = vertex_[w_];
        fw_ = vertexValue_[w_];
    }

    bool TakeReflection(double fr, double beta) {
        ReplaceWorstVertex(xr_, fr);
        if (fr < flo_ && !clipped_) {
            double f = 0;
            do {
                beta += 0.5 + RandomUniform();
                f = EvaluateCombination(1 + beta, centroid_, -beta, xw_, x_);
                if (stop_)
                    return false;
                if (f < vertexValue_[w_])
                    ReplaceWorstVertex(x_, f);
            } while (!(f > fr) && !clipped_ && !BudgetSpent());
            return true;
        }
        beta = RandomUniform() * beta;
        const double f = EvaluateCombination(1 + beta, centroid_, -beta, xw_, x_);
        if (stop_)
            return false;
        if (f < vertexValue_[w_])
            ReplaceWorstVertex(x_, f);
        return true;
    }

    bool ContractInside() {
        const double beta = RandomUniform();
        const double f = EvaluateCombination(beta, centroid_, 1 - beta, xw_, x_);
        if (stop_)
            return false;
        if (f < vertexValue_[w_])
            ReplaceWorstVertex(x_, f);
        temperature_ *= options_.temperatureFactor;
        if (f > fw_)
            return Shrink();
        return true;
    }

    // The shrunk points go to the population only: the simplex is drawn afresh next generation anyway.
    bool Shrink() {
        for (int k = 0; k <= n_; ++k) {
            if (k == lo_)
                continue;
            const double f = EvaluateCombination(0.5, vertex_[lo_], 0.5, vertex_[k], x_);
            if (stop_)
                return false;
            population_[vertexMember_[k]] = x_;
            populationValue_[vertexMember_[k]] = f;
        }
        return true;
    }

    // A worse reflected point taken by the thermal test: look for something better along the line from it
    // through the centroid, else jump to a random point around the population mean.
    bool MoveUphill(double fr) {
        ReplaceWorstVertex(xr_, fr);
        double beta = 1;
        double threshold = kLineThreshold;
        double lineValue = kLineThreshold;
        int lineStep = 0;
        int step = 0;
        do {
            ++step;
            beta += 0.5 + RandomUniform();
            const double f = EvaluateCombination(1 + beta, centroid_, -beta, xr_, x_);
            if (stop_)
                return false;
            if (f < threshold) {
                lineResult_ = x_;
                lineValue = f;
                lineStep = step;
            } else {
                threshold = f;
            }
        } while (step < options_.lineSteps && !clipped_);
        // A search that found no point below the threshold has no result to take.
        if (lineStep > 0 && (lineStep > 1 || lineValue < vertexValue_[w_])) {
            ReplaceWorstVertex(lineResult_, lineValue);
            return true;
        }
        Mutate();
        return true;
    }

    void Mutate() {
        for (int j = 0; j < n_; ++j) {
            if (RandomUniform() > 0.5) {
                const double room = std::max(0.0, upper_[j] - mean_[j] - deviation_[j]);
                x_[j] = mean_[j] + deviation_[j] + RandomUniform() * room;
            } else {
                const double room = std::max(0.0, mean_[j] - deviation_[j] - lower_[j]);
                x_[j] = mean_[j] - deviation_[j] - RandomUniform() * room;
            }
            x_[j] = std::max(std::min(x_[j], upper_[j]), lower_[j]);
        }
        const double f = Evaluate(x_);
        if (f < vertexValue_[w_] || RandomUniform() < options_.uphillAcceptance)
            ReplaceWorstVertex(x_, f);
    }

    // out := a * pointA + b * pointB, clipped into the box, and evaluated.
    double EvaluateCombination(double a, const Point& pointA, double b, const Point& pointB, Point& out) {
        clipped_ = false;
        for (int j = 0; j < n_; ++j) {
            out[j] = a * pointA[j] + b * pointB[j];
            if (out[j] < lower_[j]) {
                out[j] = lower_[j];
                clipped_ = true;
            } else if (out[j] > upper_[j]) {
                out[j] = upper_[j];
                clipped_ = true;
            }
        }
        return Evaluate(out);
    }

    // Accepted points go back into the population, which is how the run improves it.
    void ReplaceWorstVertex(const Point& point, double value) {
        vertex_[w_] = point;
        vertexValue_[w_] = value;
        population_[vertexMember_[w_]] = point;
        populationValue_[vertexMember_[w_]] = value;
    }

    void FindBestAndWorstMembers() {
        best_ = 0;
        int worst = 0;
        for (int i = 1; i < m_; ++i) {
            if (populationValue_[i] < populationValue_[best_])
                best_ = i;
            else if (populationValue_[i] > populationValue_[worst])
                worst = i;
        }
        lowest_ = populationValue_[best_];
        highest_ = populationValue_[worst];
    }

    bool Converged() const {
        const double scale = std::fabs(highest_) + std::fabs(lowest_);
        const double spread = scale == 0 ? 0 : 2 * std::fabs(highest_ - lowest_) / scale;
        return spread < options_.tolerance;
    }

    std::span<const double> lower_;
    std::span<const double> upper_;
    const MinimiserObjective& objective_;
    const AnnealingSimplexOptions& options_;
    const bool& stop_;
    const int n_;
    const int m_;

    std::vector<Point> population_;
    std::vector<double> populationValue_;
    std::vector<Point> vertex_;
    std::vector<double> vertexValue_;
    std::vector<int> vertexMember_;
    Point mean_;
    Point deviation_;
    Point xw_;
    Point centroid_;
    Point x_;
    Point xr_;
    Point lineResult_;

    int evaluations_ = 0;
    double temperature_ = 0;
    int best_ = 0;
    double lowest_ = kNoValueYet;
    double highest_ = -kNoValueYet;
    int lo_ = 0;
    int w_ = 0;
    double flo_ = 0;
    double fw_ = 0;
    bool clipped_ = false;
    bool budgetEnded_ = false;
};

void CheckArguments(std::span<const double> lower, std::span<const double> upper,
                    const AnnealingSimplexOptions& options) {
    if (lower.empty())
        throw EInvalidArgument("Invalid argument (Minimiser: no variables)");
    if (upper.size() != lower.size() ||
        (!options.startPoint.empty() && options.startPoint.size() != lower.size()))
        throw EInvalidArgument("Invalid argument (Minimiser: vector sizes differ)");
    for (std::size_t j = 0; j < lower.size(); ++j)
        if (!std::isfinite(lower[j]) || !std::isfinite(upper[j]))
            throw EInvalidArgument("Invalid argument (Minimiser: bound is not a finite number)");
}

} // namespace

MinimiserResult MinimiseAnnealingSimplex(std::span<const double> lower, std::span<const double> upper,
                                         const MinimiserObjective& objective,
                                         const AnnealingSimplexOptions& options, const bool& stop) {
    CheckArguments(lower, upper, options);
    return AnnealingSimplex(lower, upper, objective, options, stop).Run();
}

} // namespace tslib
