#include "ui/common/statisticsPlot.h"

#include "platform/catalogue.h"
#include "tslib/dataList.h"
#include "tslib/errors.h"
#include "tslib/statisticalDistribution.h"
#include "ui/common/statisticsTable.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace ui::statistics {

using tslib::TProbabilityPaper;

namespace {

constexpr std::array<double, 7> PaperMin = {0.01, -3.5, -2.0, -5.0, -5.0, -2.0, -5.0};
constexpr std::array<double, 7> PaperMax = {0.99, 3.5, 8.0, 2.0, 2.0, 8.0, 2.0};
constexpr std::array<double, 23> GridProbabilities = {0.0005, 0.001, 0.002, 0.005, 0.01,  0.02,  0.05,  0.1,
                                                      0.2,    0.3,   0.4,   0.5,   0.6,   0.7,   0.8,   0.9,
                                                      0.95,   0.98,  0.99,  0.995, 0.998, 0.999, 0.9995};
// The rank of each grid probability's label (see TGridMark): by the roundness of p and of 1 - p.
constexpr std::array<int, 23> GridRanks = {5, 2, 5, 4, 1, 4, 3, 1, 3, 4, 5, 0,
                                           5, 4, 3, 1, 3, 4, 1, 4, 5, 2, 5};

} // namespace

TRange PaperRange(TProbabilityPaper kind, double k) {
    const auto index = static_cast<std::size_t>(kind);
    TRange range{PaperMin[index], PaperMax[index]};
    if (kind == TProbabilityPaper::GEVMax || kind == TProbabilityPaper::GEVMin) {
        try {
            range = {tslib::ProbabilityToPaperAxis(kind, k, 0.9995),
                     tslib::ProbabilityToPaperAxis(kind, k, 0.0002)};
        } catch (const std::exception&) {
        }
    }
    return range;
}

TRange ValueRange(const tslib::TDataList& sample, bool logarithmic, double userMax) {
    TRange range;
    if (logarithmic) {
        double smallest = 0;
        for (int i = 0; i < sample.GetCount(); ++i)
            if (const double v = sample.GetItem(i).Value; v > 0 && (smallest == 0 || v < smallest))
                smallest = v;
        range.Min = smallest > 0 ? std::min(1.0, std::pow(10.0, std::floor(std::log10(smallest)))) : 1;
    }
    // The sample is sorted in descending order, so the largest value comes first.
    range.Max = sample.GetCount() > 0 ? 1.33 * sample.GetFirst().Value : 100;
    if (userMax > 0)
        range.Max = userMax;
    if (logarithmic && range.Max > 0)
        range.Max = std::pow(10.0, std::floor(std::log10(range.Max)) + 1);
    return range;
}

bool CanDrawCurves(const tslib::TDataList& sample) {
    return sample.GetCount() >= 3 && sample.GetStandardDeviation() > 0 &&
           sample.GetLogStandardDeviation() > 0;
}

std::vector<TPlotPoint> CurvePoints(const tslib::TStatisticalDistribution& distribution,
                                    const TCurveFrame& frame) {
    std::vector<TPlotPoint> points;
    if (distribution.IsLMoments() && !distribution.DataList().LMomentsValid())
        return points;
    const double low = frame.Values.Min;
    const double span = frame.Values.Max - frame.Values.Min;
    try {
        for (int j = 0; j <= 120; ++j) {
            double x = low + span * j / 120;
            if (frame.Logarithmic)
                x = low + (std::pow(10.0, static_cast<double>(j) / 120) - 1) * span / 9;
            if (x < 0 || (distribution.HasMinX() && x <= distribution.GetMinX()) ||
                (distribution.HasMaxX() && x >= distribution.GetMaxX()))
                continue;
            const double exceedance = 1 - distribution.DistributionFunction(x);
            if (exceedance < frame.LowestPlotProbability || exceedance > frame.HighestPlotProbability)
                continue;
            const double c = tslib::ProbabilityToPaperAxis(frame.Kind, frame.GEVShape, exceedance);
            if (c >= frame.Paper.Min && c <= frame.Paper.Max)
                points.push_back({c, x});
        }
    } catch (const std::exception&) {
    }
    return points;
}

std::array<std::vector<TPlotPoint>, 4> EmpiricalPoints(tslib::TDataList& sample, TProbabilityPaper kind,
                                                       double k) {
    std::array<std::vector<TPlotPoint>, 4> points;
    sample.SetPlottingPositions();
    for (int i = 0; i < sample.GetCount(); ++i) {
        const tslib::TProbabilityRecord& record = sample.GetItem(i);
        const std::array<double, 4> positions = {record.Weibull, record.Blom, record.Cunnane,
                                                 record.Gringorten};
        for (std::size_t s = 0; s < 4; ++s) {
            try {
                points[s].push_back({tslib::ProbabilityToPaperAxis(kind, k, positions[s]), record.Value});
            } catch (const std::exception&) {
            }
        }
    }
    return points;
}

std::vector<TGridMark> GridMarks(TProbabilityPaper kind, double k, TLabelling labelling, TRange paper) {
    std::vector<TGridMark> marks;
    for (std::size_t i = 0; i < GridProbabilities.size(); ++i) {
        const double p = GridProbabilities[i];
        const int rank = GridRanks[i];
        try {
            const double c = tslib::ProbabilityToPaperAxis(kind, k, p);
            if (!(c > paper.Min && c < paper.Max))
                continue;
            switch (labelling) {
            case TLabelling::Exceedance:
                marks.push_back({c, FormatHash(100 * p) + "%", rank});
                break;
            case TLabelling::ProbabilityFunction:
                marks.push_back({c, FormatHash(100 * (1 - p)) + "%", rank});
                break;
            case TLabelling::ReturnPeriodMax:
                marks.push_back({c, FormatHash(1 / p), rank});
                break;
            case TLabelling::ReturnPeriodMin:
                marks.push_back({c, FormatHash(1 / (1 - p)), rank});
                break;
            }
        } catch (const std::exception&) {
        }
    }
    return marks;
}

std::vector<TGridMark> ThinnedMarks(const std::vector<TGridMark>& marks, TRange paper, double width,
                                    double gap) {
    std::vector<TGridMark> byRank = marks;
    std::stable_sort(byRank.begin(), byRank.end(),
                     [](const auto& a, const auto& b) { return a.Rank < b.Rank; });
    const double pixels = paper.Max > paper.Min ? width / (paper.Max - paper.Min) : 0;
    std::vector<TGridMark> kept;
    for (const TGridMark& mark : byRank)
        if (std::all_of(kept.begin(), kept.end(),
                        [&](const TGridMark& other) { return std::fabs(mark.X - other.X) * pixels >= gap; }))
            kept.push_back(mark);
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
    return kept;
}

std::string ProbabilityAxisTitle(TLabelling labelling, TProbabilityPaper kind) {
    using platform::N_;
    static constexpr std::array<const char*, 4> labels = {
        N_("Exceedance probability (%)"), N_("Probability function (%)"),
        N_("Return period (T) for Maximum values in years"),
        N_("Return period (T) for Minimum values in years")};
    static constexpr std::array<const char*, 7> papers = {N_(" - scale: Linear"),
                                                          N_(" - scale: Normal distribution"),
                                                          N_(" - scale: Gumbel (Max) distribution"),
                                                          N_(" - scale: Gumbel (Min) distribution"),
                                                          N_(" - scale: Weibull distribution"),
                                                          N_(" - scale: GEV (Max) distribution"),
                                                          N_(" - scale: GEV (Min) distribution")};
    return platform::tr(labels[static_cast<std::size_t>(labelling)]) +
           platform::tr(papers[static_cast<std::size_t>(kind)]);
}

} // namespace ui::statistics
