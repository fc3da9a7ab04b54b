#pragma once

#include "solver/linear/exactOutcome.h"
#include "solver/linear/exactProblem.h"
#include "solver/linear/modularLu.h"

#include <functional>
#include <gmpxx.h>
#include <vector>

// A basis of the exact problem and its exact linear algebra: the values of every variable, the duals of
// given basic costs, the reduced costs, and the rates of change along an entering variable. The basic
// columns in the rows whose own variables are nonbasic (the factor rows) are factored; the rest of the
// basis is those rows' variables, whose columns are unit columns.
namespace lindral {

class ExactBasis {
public:
    // `reports` heard between the stretches of every factorisation, solve and sum.
    ExactBasis(ExactProblem lp, std::vector<At> at, ExactReports& reports);

    const ExactProblem& problem() const { return lp_; }
    At at(int v) const { return at_[v]; }
    const std::vector<At>& places() const { return at_; }
    // Variable v nonbasic at `at`, or basic; its value no longer the one solved where a bound takes it
    // elsewhere.
    void place(int v, At at);
    // The basis differs from the one it started as.
    bool changed() const { return changed_; }
    void markChanged() { changed_ = true; }

    // Factors the basis; where it is singular, the columns without a pivot leave it for bounds and the rows
    // that none took bring their own variables in, which keeps the basis square: false then, and the new
    // basis is to be factored again.
    bool factor();
    // Every variable's value: the nonbasic ones at their places, the basic ones solved; where a step
    // along the entering column took every variable to its new place, the values it left.
    void values();
    const mpq_class& value(int v) const { return z_[v]; }
    void setValue(int v, double value) {
        z_[v] = value;
        valuesHeld_ = false;
    }
    // Every variable moved along the entering column (up with `direction` 1, down with -1) by `step`.
    void move(int direction, const mpq_class& step);
    // The sign of the side on which variable v lies outside its bounds, or 0.
    int outside(int v) const;
    // y with B^T y = c_B, for the basic variables' costs that `basicCost` gives.
    void duals(const std::function<mpq_class(int)>& basicCost);
    const mpq_class& dual(int row) const { return y_[row]; }
    const std::vector<mpq_class>& dualValues() const { return y_; }
    // Variable v's reduced cost with the duals (a row's variable's is its dual), its cost counted where
    // `withCost`.
    void reducedCost(int v, bool withCost, mpq_class& d) const;
    // The same reduced cost's sign, exactly, and the base-2 logarithm of its size, roughly: for pricing,
    // in integers, without reducing a rational.
    int reducedCostSign(int v, bool withCost, double& log2Size) const;
    // The change of every basic variable per unit of the entering variable q moved up.
    void enteringColumn(int q);
    const mpq_class& rate(int v) const { return rate_[v]; }
    // The outcome's basis, and where `point` its point, rounded; where `optimal` its objective, duals and
    // reduced costs as well.
    void readBack(ExactOutcome& outcome, bool point, bool optimal) const;

private:
    void partition();
    // The basic rows' variables from the columns' values (or rates) in `of`: each a row's sum.
    void rowSums(std::vector<mpq_class>& of) const;
    void poll() const;

    ExactReports& reports_;
    ExactProblem lp_;
    std::vector<At> at_;
    std::vector<mpq_class> z_;
    std::vector<mpq_class> y_;
    // The duals over one common denominator: y_[i] = dualNumerators_[i] / dualDenominator_, so that a
    // reduced cost is summed in integers and reduced once, not at every term.
    std::vector<mpz_class> dualNumerators_;
    mpz_class dualDenominator_;
    // The basic columns, the basic rows' variables (by row), and the rows whose variables are nonbasic
    // with each row's place among them (-1 for the others).
    std::vector<int> basicColumns_;
    std::vector<int> basicRows_;
    std::vector<int> factorRows_;
    std::vector<int> factorPlace_;
    ModularLu lu_;
    // Per variable its rate of change along the entering column.
    std::vector<mpq_class> rate_;
    bool changed_ = false;
    // The values are the basis's own: a step kept every variable where its place puts it.
    bool valuesHeld_ = false;
};

} // namespace lindral
