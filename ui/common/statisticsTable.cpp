#include "ui/common/statisticsTable.h"

#include "platform/catalogue.h"
#include "tslib/dataList.h"
#include "tslib/parameterEstimators.h"

#include <cmath>
#include <exception>
#include <functional>
#include <iomanip>
#include <sstream>

namespace ui::statistics {

using tslib::TDistributionType;

const std::array<TDistributionType, tslib::kDistributionTypeCount> kFormOrder = {
    TDistributionType::Normal,      TDistributionType::NormalL,      TDistributionType::LogNormal,
    TDistributionType::Galton,      TDistributionType::Exponential,  TDistributionType::ExponentialL,
    TDistributionType::Gamma,       TDistributionType::PearsonIII,   TDistributionType::LogPearsonIII,
    TDistributionType::EV1Max,      TDistributionType::EV2Max,       TDistributionType::EV1Min,
    TDistributionType::EV3Min,      TDistributionType::GEVMax,       TDistributionType::GEVMin,
    TDistributionType::Pareto,      TDistributionType::GEVMaxL,      TDistributionType::GEVMinL,
    TDistributionType::EV1MaxL,     TDistributionType::EV2MaxL,      TDistributionType::EV1MinL,
    TDistributionType::EV3MinL,     TDistributionType::ParetoL,      TDistributionType::GEVMaxKappa,
    TDistributionType::GEVMinKappa, TDistributionType::GEVMaxKappaL, TDistributionType::GEVMinKappaL,
};

int MonthToTab(int index) {
    return index <= 3 ? index + 9 : index - 3;
}

int MonthToColumn(int month) {
    if (month == 0)
        return 13;
    return month >= 10 ? month - 9 : month + 3;
}

std::string FormatHash(double value, int decimals) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(decimals) << value;
    std::string text = out.str();
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    // A value that rounds to zero reads "0", never "-0".
    return text == "-0" ? "0" : text;
}

const std::array<const char*, kParameterRows>& ParameterLabels() {
    using platform::N_;
    static const std::array<const char*, kParameterRows> labels = {
        N_("Data count"),
        N_("Mean value"),
        N_("Standard deviation"),
        N_("Third central moment"),
        N_("Asymetry factor"),
        N_("Mean value of y=Ln(x)"),
        N_("Std. dev. of y=Ln(x)"),
        N_("Third c. moment -//-"),
        N_("Asymetry factor -//-"),
        N_("LogNormal my"),
        N_("LogNormal sy"),
        N_("Galton my"),
        N_("Galton sy"),
        N_("Galton c"),
        N_("Exponential c"),
        N_("Exponential Lambda"),
        N_("Gamma Lambda"),
        N_("Gamma Kappa"),
        N_("Pearson III Kappa"),
        N_("Pearson III Lambda"),
        N_("Pearson III c"),
        N_("Log Pearson III Kappa"),
        N_("Log Pearson III Lambda"),
        N_("Log Pearson III c"),
        N_("EV-1 (Gumbel) Max Lambda"),
        N_("EV-1 (Gumbel) Max Psi"),
        N_("EV-2 Max Kappa"),
        N_("EV-2 Max Lambda"),
        N_("EV-1 (Gumbel) Min Lambda"),
        N_("EV-1 (Gumbel) Min Psi"),
        N_("EV-3 (Weibull) Min Kappa"),
        N_("EV-3 (Weibull) Min Lambda"),
        N_("GEV Max Kappa"),
        N_("GEV Max Lambda"),
        N_("GEV Max Psi "),
        N_("GEV Min Kappa"),
        N_("GEV Min Lambda"),
        N_("GEV Min Psi "),
        N_("Pareto Kappa"),
        N_("Pareto Lambda"),
        N_("Pareto Psi"),
        N_("LMoment: L1"),
        N_("LMoment: L2"),
        N_("LMoment: L3"),
        N_("LM-Normal mx"),
        N_("LM-Normal sx"),
        N_("LM-Exponential c"),
        N_("LM-Exponential Lambda"),
        N_("LM-EV-1 (Gumbel) Max Lambda"),
        N_("LM-EV-1 (Gumbel) Max Psi"),
        N_("LM-EV-2 Max Kappa"),
        N_("LM-EV-2 Max Lambda"),
        N_("LM-EV-1 (Gumbel) Min Lambda"),
        N_("LM-EV-1 (Gumbel) Min Psi"),
        N_("LM-EV-3 (Weibull) Min Kappa"),
        N_("LM-EV-3 (Weibull) Min Lambda"),
        N_("LM-GEV Max Kappa"),
        N_("LM-GEV Max Lambda"),
        N_("LM-GEV Max Psi "),
        N_("LM-GEV Min Kappa"),
        N_("LM-GEV Min Lambda"),
        N_("LM-GEV Min Psi "),
        N_("LM-Pareto Kappa"),
        N_("LM-Pareto Lambda"),
        N_("LM-Pareto Psi"),
        N_("GEV Max (k spc.) Kappa"),
        N_("GEV Max (k spc.) Lambda"),
        N_("GEV Max (k spc.) Psi "),
        N_("GEV Min (k spc.) Kappa"),
        N_("GEV Min (k spc.) Lambda"),
        N_("GEV Min (k spc.) Psi "),
        N_("LM-GEV Max (k spc.) Kappa"),
        N_("LM-GEV Max (k spc.) Lambda"),
        N_("LM-GEV Max (k spc.) Psi "),
        N_("LM-GEV Min (k spc.) Kappa"),
        N_("LM-GEV Min (k spc.) Lambda"),
        N_("LM-GEV Min (k spc.) Psi "),
    };
    return labels;
}

namespace {

using Column = std::array<std::optional<double>, kParameterRows>;

// Writes an estimator's results from 1-based row `first` on; a math error leaves the group empty.
void Put(Column& column, bool condition, int first, const std::function<std::vector<double>()>& estimate) {
    if (!condition)
        return;
    try {
        const std::vector<double> values = estimate();
        for (std::size_t i = 0; i < values.size(); ++i)
            if (std::isfinite(values[i]))
                column[first - 1 + i] = values[i];
    } catch (const std::exception&) {
    }
}

std::vector<double> Two(const tslib::TTwoParameters& p) {
    return {p.First, p.Second};
}
std::vector<double> Three(const tslib::TThreeParameters& p) {
    return {p.First, p.Second, p.Third};
}

} // namespace

Column ParameterColumn(const tslib::TDataList& sample, double k) {
    using namespace tslib;
    Column column;
    column[0] = sample.GetCount();
    const double m = sample.Mean();
    const double s = sample.GetStandardDeviation();
    const double cs = s > 0 ? sample.GetSkewness() : 0;
    const double lm = sample.LogMean();
    const double ls = sample.GetLogStandardDeviation();
    const bool moments = s > 0;
    const bool logs = ls > 0;
    const bool lMoments = sample.LMomentsValid();
    const double l1 = lMoments ? sample.GetLMoment1() : 0;
    const double l2 = lMoments ? sample.GetLMoment2() : 0;
    const double l3 = lMoments ? sample.GetLMoment3() : 0;

    Put(column, moments, 2, [&] { return std::vector{m, s, sample.GetThirdCentralMoment(), cs}; });
    Put(column, logs, 6, [&] {
        return std::vector{lm, ls, sample.GetLogThirdCentralMoment(), sample.GetLogSkewness()};
    });
    Put(column, moments, 10, [&] { return Two(LogNormalParamsFromMoments(m, s)); });
    // The estimator returns c, my, sy; the table lists my, sy, c.
    Put(column, moments, 12, [&] {
        const TThreeParameters p = GaltonParamsFromMoments(m, s, cs);
        return std::vector{p.Second, p.Third, p.First};
    });
    Put(column, moments, 15, [&] { return Two(ExponentialParamsFromMoments(m, s)); });
    Put(column, moments, 17, [&] { return std::vector{GammaRateFromMoments(m, s * s)}; });
    Put(column, moments, 18, [&] { return std::vector{GammaShapeFromMoments(m, s * s)}; });
    Put(column, moments, 19, [&] { return Three(PearsonIIIParamsFromMoments(m, s, cs)); });
    Put(column, logs, 22,
        [&] { return Three(PearsonIIIParamsFromMoments(lm, ls, sample.GetLogSkewness())); });
    Put(column, moments, 25, [&] { return Two(EV1MaxParamsFromMoments(m, s)); });
    Put(column, moments, 27, [&] { return Two(EV2MaxParamsFromMoments(m, s * s)); });
    Put(column, moments, 29, [&] { return Two(EV1MinParamsFromMoments(m, s)); });
    Put(column, moments, 31, [&] { return Two(WeibullParamsFromMoments(m, s * s)); });
    Put(column, moments, 33, [&] { return Three(GEVMaxParamsFromMoments(m, s, cs)); });
    Put(column, moments, 36, [&] { return Three(GEVMinParamsFromMoments(m, s, cs)); });
    Put(column, moments, 39, [&] { return Three(ParetoParamsFromMoments(m, s, cs)); });
    Put(column, lMoments, 42, [&] { return std::vector{l1, l2, l3}; });
    Put(column, lMoments, 45, [&] { return Two(NormalParamsFromLMoments(l1, l2, l3)); });
    Put(column, lMoments, 47, [&] { return Two(ExponentialParamsFromLMoments(l1, l2, l3)); });
    Put(column, lMoments, 49, [&] { return Two(EV1MaxParamsFromLMoments(l1, l2, l3)); });
    Put(column, lMoments, 51, [&] { return Two(EV2MaxParamsFromLMoments(l1, l2, l3)); });
    Put(column, lMoments, 53, [&] { return Two(EV1MinParamsFromLMoments(l1, l2, l3)); });
    Put(column, lMoments, 55, [&] { return Two(WeibullParamsFromLMoments(l1, l2, l3)); });
    Put(column, lMoments, 57, [&] { return Three(GEVMaxParamsFromLMoments(l1, l2, l3)); });
    Put(column, lMoments, 60, [&] { return Three(GEVMinParamsFromLMoments(l1, l2, l3)); });
    Put(column, lMoments, 63, [&] { return Three(ParetoParamsFromLMoments(l1, l2, l3)); });
    const auto withShape = [&](const TTwoParameters& p) { return std::vector{k, p.First, p.Second}; };
    Put(column, moments, 66, [&] { return withShape(GEVMaxParamsFromMomentsKappa(k, m, s)); });
    Put(column, moments, 69, [&] { return withShape(GEVMinParamsFromMomentsKappa(k, m, s)); });
    Put(column, lMoments, 72, [&] { return withShape(GEVMaxParamsFromLMomentsKappa(k, l1, l2, l3)); });
    Put(column, lMoments, 75, [&] { return withShape(GEVMinParamsFromLMomentsKappa(k, l1, l2, l3)); });
    return column;
}

std::vector<std::string> ParameterTexts(const Column& values) {
    std::vector<std::string> texts;
    for (std::size_t row = 0; row < values.size(); ++row) {
        if (!values[row])
            texts.emplace_back();
        else
            texts.push_back(row == 0 ? std::to_string(static_cast<long long>(*values[row]))
                                     : FormatHash(*values[row]));
    }
    return texts;
}

} // namespace ui::statistics
