#include "ui/common/statisticsForecasts.h"

#include "platform/catalogue.h"
#include "tslib/dataList.h"
#include "tslib/statisticalDistribution.h"
#include "ui/common/statisticsTable.h"

#include <cmath>
#include <cstdio>
#include <exception>

namespace ui::statistics {

std::optional<double> ForecastArgument(TForecastKind kind, double t) {
    double p = 0;
    switch (kind) {
    case TForecastKind::Probability:
        p = 1 - t / 100;
        break;
    case TForecastKind::Exceedance:
        p = t / 100;
        break;
    case TForecastKind::ReturnPeriodMax:
        p = std::abs(t) <= 1e-9 ? -1 : 1 / t;
        break;
    case TForecastKind::ReturnPeriodMin:
        p = std::abs(t) <= 1e-9 ? -1 : 1 - 1 / t;
        break;
    case TForecastKind::Value:
        return t > 0 ? std::optional(t) : std::nullopt;
    }
    return p > 0 && p < 1 ? std::optional(p) : std::nullopt;
}

std::vector<TForecastRow> Forecasts(const tslib::TDataList& sample, double k, TForecastKind kind,
                                    double argument) {
    std::vector<TForecastRow> rows;
    for (const tslib::TDistributionType type : kFormOrder) {
        TForecastRow row;
        try {
            const tslib::TStatisticalDistribution distribution(type, k, sample);
            row.Valid = true;
            row.Name = distribution.GetName();
            const double result = kind == TForecastKind::Value
                                      ? distribution.DistributionFunction(argument)
                                      : distribution.InvDistributionFunction(1 - argument);
            if (std::isfinite(result))
                row.Result = result;
        } catch (const std::exception&) {
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> ValueForecastTexts(std::optional<double> f) {
    if (!f || *f <= 0 || *f >= 1)
        return {"", "", "", ""};
    return {FormatHash(100 * *f), FormatHash(100 - 100 * *f), FormatHash(1 / (1 - *f)), FormatHash(1 / *f)};
}

int DefaultClassCount(int n) {
    return std::max(4, (n / 5 + 4) / 2);
}

int MaximumClassCount(int n) {
    return std::max(4, n / 5 + 1);
}

namespace {

std::string Fixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::vector<TTestRow> GoodnessOfFit(tslib::TDataList& sample, double k, TTestKind kind, int classes) {
    if (kind == TTestKind::KolmogorovSmirnov)
        sample.SetPlottingPositions();
    std::vector<TTestRow> rows;
    for (const tslib::TDistributionType type : kFormOrder) {
        TTestRow row;
        try {
            if (sample.GetCount() >= 3) {
                tslib::TStatisticalDistribution distribution(type, k, sample);
                distribution.SetGEVShape(k);
                row.Name = distribution.GetName();
                double attained = 0;
                double statistic = 0;
                for (const double alpha : {0.01, 0.05, 0.1}) {
                    bool passed = false;
                    if (kind == TTestKind::XSquare) {
                        const auto result = distribution.XSquareTest(classes, alpha);
                        passed = result.Passed;
                        attained = result.AttainedSignificance;
                        statistic = result.Statistic;
                    } else {
                        const auto result = distribution.KolmogorovSmirnovTest(alpha);
                        passed = result.Passed;
                        attained = result.AttainedSignificance;
                        statistic = result.DMax;
                    }
                    row.Cells.push_back(
                        platform::tr(passed ? platform::N_("ACCEPT") : platform::N_("REJECT")));
                }
                row.Cells.push_back(Fixed("%.1f", 100 * attained) + "%");
                row.Cells.push_back(Fixed("%.2f", statistic));
            }
        } catch (const std::exception&) {
            // The row keeps what was computed before the error.
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace ui::statistics
