#pragma once

#include "solver/engineRun.h"
#include "solver/population/searchRandom.h"
#include "solver/problemAccess.h"

#include <chrono>
#include <optional>
#include <vector>

// The population search behind the non-smooth engine: set-up, evaluation and the search loop
// (populationSearch.cpp), the operators that make new members (populationOperators.cpp) and the
// statistics handed over at the end (populationStatistics.cpp).
namespace lindral::populationsearch {

inline constexpr int LocalRounds = 2;
inline constexpr int CrossoverRounds = 2;
inline constexpr int RepairTries = 3;
inline constexpr double BoundaryMutation = 0.5;
inline constexpr double UniformMutation = 0.5;
inline constexpr double BlendThreshold = 0.67;
inline constexpr int SizeColumns = 400;
inline constexpr int SizeRows = 200;
// The most memory that a population may take, members and their pick counts: the population size is the
// caller's up to 2^31 - 1, and a larger population is refused as more memory than there is to have.
inline constexpr double PopulationMemoryLimit = 1024.0 * 1024.0 * 1024.0;
// How far an unbounded side reaches when points are drawn, relative to the start's magnitude.
inline constexpr double OpenRange = 1000.0;
// Codes of the search that are not run results.
inline constexpr int Searching = -1;
inline constexpr int SearchConverged = 0;

inline double seconds() {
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
    // Numbers a new member and notes it as the last child and, when it is, the best feasible one.
    void admit(Member& member);
    void insert(Member member);
    // Puts the members in the order that inserting them one by one would give.
    void sortPopulation();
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
    // An iteration report with the candidate's objective; the search's stop code or Searching.
    int iterationReport(int count, double raw);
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
    // Where the best feasible member was last found: members are only appended while the starting
    // population is drawn, so it stays there and is not searched for.
    mutable std::size_t bestFeasibleAt_ = 0;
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

} // namespace lindral::populationsearch
