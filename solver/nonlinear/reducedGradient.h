#pragma once

#include "solver/nonlinear/hessianFactor.h"
#include "solver/nonlinear/nlpWorkspace.h"

#include <utility>
#include <vector>

// The reduced-gradient method on the engine's scaled problem: basis of the binding rows (nlpBasis.cpp),
// iteration and search direction (nlpMethod.cpp), line search with Newton restoration (nlpLineSearch.cpp).
namespace lindral::reducedgradient {

inline constexpr double Tiny = 1e-15;
inline constexpr double PivotTolerance = 1e-4;
inline constexpr int NewtonLimit = 10;
inline constexpr int SmallChangeLimit = 5;
inline constexpr int HessianLimit = 100;
inline constexpr int DoublingLimit = 30;
inline constexpr int Retries = 6;
inline constexpr double LargeBound = 1e20;

// How a trial step ended.
struct Trial {
    bool converged = false;
    double value = 0.0; // the objective, or the sum of violations in phase 1
    int newtonIterations = 0;
    bool crossed = false;  // cut back to a bound crossing
    bool feasible = false; // no row violated
};

// A point of the line search: step, every variable and the function values.
struct SearchPoint {
    double alpha = 0.0;
    std::vector<double> x;
    std::vector<double> f;
    double value = 0.0;
};

// One run of the method from the workspace's point: it owns the point, the basis and the search state,
// and leaves the point, the values and the multipliers in the workspace.
class ReducedGradient {
public:
    explicit ReducedGradient(EngineRun& run)
        : run_(run), w_(nlpworkspace(run)), n_(w_.n), m_(w_.m), objective_(w_.m) {}
    int solve();

private:
    // Variables of the basis tableau: columns 0..n-1, then the value variable of each binding row.
    int global(int local) const { return local < n_ ? local : n_ + binding_[local - n_]; }
    int locals() const { return n_ + static_cast<int>(binding_.size()); }
    double& tableau(int slot, int local) {
        return tableau_[static_cast<std::size_t>(slot) * locals() + local];
    }
    double tableau(int slot, int local) const {
        return tableau_[static_cast<std::size_t>(slot) * locals() + local];
    }
    // The basis inverse entry (row r, binding row k): the value variable columns hold its negation.
    double inverse(int r, int k) const { return -tableau(r, n_ + k); }
    bool fixedVariable(int v) const { return w_.lower[v] == w_.upper[v]; }
    // Per local variable: 1 when it is basic.
    std::vector<char> basicMarks() const;
    // Per variable: its local index, -1 for the value of a row that does not bind.
    std::vector<int> localIndex() const;
    int boundMark(int v, double value) const;
    double distance(int v) const;

    bool nlpbasis();
    void alignSuperbasics();
    void leaveBoundsReached();
    void classify();
    void measurePhase();
    void pivot(int slot, int local);
    void nlpreducedgradient();
    bool nlpkuhntucker();
    bool smallChange();
    void reconcileHessian(const std::vector<int>& superbasics);
    bool nlpdirection();
    void basicDirection();
    // The slot of the basic variable to leave when the step is degenerate, else -1.
    int degenerateSlot() const;
    bool nlpbasischange(int slot);
    bool nlplinesearch();
    Trial nlpstep(double alpha, SearchPoint& into, int target, double targetBound);
    // The first guess of basic variable `slot` at a step: the tangent from the last accepted point, or
    // with quadratic estimates a parabola through the accepted points of this search.
    double estimate(std::size_t slot, double alpha) const;
    void remember(const SearchPoint& point);
    bool nlpnewton(SearchPoint& point, int target, double targetBound, int& iterations);
    double phaseValue(const std::vector<double>& f) const;
    int crossing(const SearchPoint& from, const SearchPoint& to, double& bound, double& fraction) const;
    void keepResults();

    EngineRun& run_;
    NlpWorkspace& w_;
    const int n_;
    const int m_;
    const int objective_;

    std::vector<double> x_; // every variable (n + m + 1)
    std::vector<double> f_; // function values at x_
    double value_ = 0.0;    // objective or sum of violations at x_
    std::vector<int> binding_;
    std::vector<int> previousBinding_;
    std::vector<int> basic_;         // local variable of each slot
    std::vector<int> previousBasic_; // global variables
    std::vector<double> tableau_;
    std::vector<char> violated_;
    int violatedCount_ = 0;
    bool phaseOne_ = false;

    std::vector<double> gradient_; // of the phase objective, per column
    std::vector<double> u_;
    std::vector<double> g_;        // per local variable (nonbasic ones only)
    std::vector<int> superbasics_; // global variables; the set lives from one iteration to the next
    std::vector<double> d_;        // per superbasic
    std::vector<double> dBasic_;   // per slot

    HessianFactor hessian_;
    std::vector<int> hessianVariables_;
    std::vector<int> previousSuperbasics_;
    std::vector<double> previousG_;
    std::vector<double> previousD_;
    double lastAlpha_ = 0.0;
    bool restart_ = true;
    bool basisChanged_ = false;
    bool lastSearchGood_ = false;
    bool fullStep_ = false; // the last accepted step was the largest the superbasics' bounds allow
    bool leaveMarked_ = false;
    bool unbounded_ = false;
    int conjugateSteps_ = 0;
    int basisChanges_ = 0;
    int smallChanges_ = 0;
    double reference_ = 1e30;
    double passStart_ = 0.0;
    std::vector<double> lastTest_;
    // Steps and basic values of the points accepted in the current line search, the last three.
    std::vector<std::pair<double, std::vector<double>>> accepted_;
};

} // namespace lindral::reducedgradient
