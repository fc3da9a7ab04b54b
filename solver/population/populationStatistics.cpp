#include "solver/population/populationSearch.h"

#include <algorithm>
#include <cmath>

namespace lindral::populationsearch {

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

} // namespace lindral::populationsearch
