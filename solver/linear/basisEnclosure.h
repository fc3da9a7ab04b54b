#pragma once

#include <functional>
#include <vector>

// A square basis matrix B over the problem's stored doubles, factored in floating point, with an approximate
// inverse R and rigorous bounds of the rows' and columns' sums of |I - R B|: a solution refined in twice the
// working precision, with a rigorous bound of its residual, then has a rigorous bound of its distance from
// the exact solution, which proves a status without rational arithmetic wherever the basis is not nearly
// singular.
namespace lindral {

class BasisEnclosure {
public:
    // An entry of B, rows and columns 0..k-1; repeated entries add up.
    struct Entry {
        int row = 0;
        int column = 0;
        double value = 0.0;
    };

    // False where B is singular to working precision or I - R B is not surely a contraction by rows and
    // by columns (its sums not surely below MaxContraction).
    bool factor(int k, const std::vector<Entry>& entries);
    // Called between the factoring's steps, each of about k^2 operations, so that a limit is heard during
    // the cubic work of a large basis; what it throws ends the factoring.
    void setPoll(std::function<void()> poll) { poll_ = std::move(poll); }
    int size() const { return k_; }
    // R v and R^T v: the approximate solutions of B z = v and B^T z = v.
    std::vector<double> apply(const std::vector<double>& v) const;
    std::vector<double> applyTransposed(const std::vector<double>& v) const;
    // Per component a rigorous bound of |B^-1 r| (of |B^-T r| when transposed) for any r with |r| <= residual
    // componentwise.
    std::vector<double> errorBound(const std::vector<double>& residual, bool transposed) const;

    // Past this, the bound of |B^-1 r| grows too fast to prove anything.
    static constexpr double MaxContraction = 0.5;

private:
    // Dense LU with partial pivoting, row-major, into lu_ and pivots_; false where a pivot is zero.
    bool decompose(int k, const std::vector<Entry>& entries);
    void poll() const {
        if (poll_) {
            poll_();
        }
    }
    // B z = v in place, with the factors.
    void solveFactored(std::vector<double>& v) const;

    int k_ = 0;
    std::vector<double> lu_;
    std::vector<int> pivots_;
    // R column-major: column l at l * k.
    std::vector<double> inverse_;
    // Upper bounds of the rows' and the columns' sums of |I - R B|.
    std::vector<double> rowContraction_;
    std::vector<double> columnContraction_;
    std::function<void()> poll_;
};

} // namespace lindral
