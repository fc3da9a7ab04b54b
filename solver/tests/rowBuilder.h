#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// A linear program of the generated families, on which double precision alone is hard put to prove the
// status, held in dense rows.
struct HardLp {
    int objsen = 1;
    std::vector<double> cost, lower, upper;
    // Dense, row-major; a bound of 1e30 or beyond is none.
    std::vector<std::vector<double>> rows;
    std::string senses;
    std::vector<double> rhs;
};

// The sum of a row's terms over the columns of the point x, in order.
inline double activity(const std::vector<double>& row, const std::vector<double>& x) {
    double sum = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j) {
        sum += row[j] * x[j];
    }
    return sum;
}

// A HardLp built a column and a row at a time: a new column adds a zero to every row, a new row is zero
// beyond the coefficients given.
struct RowBuilder {
    HardLp lp;

    int column(double cost, double low, double high) {
        lp.cost.push_back(cost);
        lp.lower.push_back(low);
        lp.upper.push_back(high);
        for (auto& row : lp.rows) {
            row.push_back(0.0);
        }
        return static_cast<int>(lp.cost.size()) - 1;
    }
    int row(std::vector<double> coefficients, char sense, double right) {
        coefficients.resize(lp.cost.size(), 0.0);
        lp.rows.push_back(std::move(coefficients));
        lp.senses += sense;
        lp.rhs.push_back(right);
        return static_cast<int>(lp.rows.size()) - 1;
    }
    int row(char sense, double right) { return row({}, sense, right); }
    double& at(int i, int j) { return lp.rows[i][j]; }
    double activity(int i, const std::vector<double>& x) const { return ::activity(lp.rows[i], x); }
};
