#pragma once

#include <functional>
#include <span>
#include <vector>

// Derivative-free minimisation over a box: a simplex drawn from a population of points walks downhill under
// a shrinking random temperature. Built for objectives that cost a whole simulation per evaluation, so every
// evaluation is counted and the caller can end a long run through a stop flag.
namespace tslib {

using MinimiserObjective = std::function<double(std::span<const double> point)>;

struct AnnealingSimplexOptions {
    int populationSize = 0;          // raised to n + 1 when smaller
    int maxEvaluations = 0;          // checked at the end of every generation and after every expansion step
    double tolerance = 0;            // relative spread of the population values that ends a run
    double temperatureFactor = 0.99; // applied to the temperature after every inside contraction
    double uphillAcceptance = 0.1;   // probability of taking a worse mutation point
    double temperatureSpread = 2.0;  // cap of the temperature as a multiple of the simplex's value range
    int lineSteps = 5;               // points of the line search after an uphill move
    bool testConvergence = false;    // apply the tolerance at the end of every generation
    std::vector<double> startPoint;  // the first population member; empty for a wholly random population
};

struct MinimiserResult {
    std::vector<double> x;    // the best point found
    double bestValue = 0;     // its value, from one last evaluation of x
    int evaluations = 0;      // evaluations made, that last one not counted
    bool budgetEnded = false; // the run ended because maxEvaluations were made
};

// Minimises `objective` over lower <= x <= upper (one finite bound pair per variable, at least one
// variable). The random numbers come from the process-wide generator (RandomUniform), which is never
// seeded here, so a seeded caller gets the same run every time. `stop` is read at the head of every
// generation and after every evaluation except those of the start population and of mutation points;
// once it is set, the run ends with the best member of the last complete generation (the first member
// when none has completed), which is evaluated once more so that the caller's last evaluation is that of
// the returned point. An exception of the objective ends the run and passes on. Bad arguments raise
// EInvalidArgument.
MinimiserResult MinimiseAnnealingSimplex(std::span<const double> lower, std::span<const double> upper,
                                         const MinimiserObjective& objective,
                                         const AnnealingSimplexOptions& options, const bool& stop);

} // namespace tslib
