#pragma once

#include <vector>

// The upper-triangular Cholesky factor R of a reduced Hessian approximation H = R^T R, changed in place
// by Givens rotations as superbasic variables come and go and as quasi-Newton updates arrive.
namespace lindral {

class HessianFactor {
public:
    int order() const { return order_; }
    // R = I of the given order.
    void reset(int order);
    // A new last variable with a unit row and column.
    void append();
    // Drops the variable at position k (its row and column).
    void remove(int k);
    // H + v v^T.
    void update(std::vector<double> v);
    // H - v v^T; false, leaving R unchanged, when that would not stay positive definite.
    bool downdate(std::vector<double> v);
    // The solution of R^T R d = -g.
    std::vector<double> descent(const std::vector<double>& g) const;
    double smallestDiagonal() const;

private:
    double& at(int row, int column) { return r_[static_cast<std::size_t>(row) * order_ + column]; }
    double at(int row, int column) const { return r_[static_cast<std::size_t>(row) * order_ + column]; }

    int order_ = 0;
    std::vector<double> r_;
};

} // namespace lindral
