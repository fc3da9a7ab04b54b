#pragma once

#include "tslib/probabilityPaper.h"

#include <array>
#include <string>
#include <vector>

namespace tslib {
class TDataList;
class TStatisticalDistribution;
} // namespace tslib

// The statistics window's plot geometry without widgets: horizontal coordinates on probability
// paper, the value range, the fitted curves' and the empirical points' coordinates and the grid.
namespace ui::statistics {

struct TPlotPoint {
    double X = 0; // paper coordinate
    double Y = 0; // value
};

struct TRange {
    double Min = 0;
    double Max = 0;
};

// How the horizontal grid is labelled.
enum class TLabelling { Exceedance, ProbabilityFunction, ReturnPeriodMax, ReturnPeriodMin };

struct TGridMark {
    double X = 0;
    std::string Text;
    // Where labels must be thinned, those of lower rank stay first: 50 %, then the powers of ten,
    // then the halves and fifths.
    int Rank = 0;
};

// The horizontal range of a paper; the GEV papers follow the shape.
TRange PaperRange(tslib::TProbabilityPaper kind, double gevShape);

// The vertical range for the sample; a positive userMax replaces the automatic maximum.
TRange ValueRange(const tslib::TDataList& sample, bool logarithmic, double userMax);

// Whether the sample can carry fitted curves at all.
bool CanDrawCurves(const tslib::TDataList& sample);

struct TCurveFrame {
    tslib::TProbabilityPaper Kind = tslib::TProbabilityPaper::Normal;
    double GEVShape = 0.15;
    TRange Values;
    TRange Paper;
    bool Logarithmic = false;
    double LowestPlotProbability = 0.0002;
    double HighestPlotProbability = 0.9998;
};

// The 121-step curve of a fitted distribution within the frame; points that fail are left out and
// a math error ends the curve.
std::vector<TPlotPoint> CurvePoints(const tslib::TStatisticalDistribution& distribution,
                                    const TCurveFrame& frame);

// The sample's points by Weibull, Blom, Cunnane and Gringorten positions; sets the sample's
// plotting positions.
std::array<std::vector<TPlotPoint>, 4> EmpiricalPoints(tslib::TDataList& sample,
                                                       tslib::TProbabilityPaper kind, double gevShape);

// The labelled probabilities of the paper's grid that lie strictly inside its range.
std::vector<TGridMark> GridMarks(tslib::TProbabilityPaper kind, double gevShape, TLabelling labelling,
                                 TRange paper);

// The marks whose labels stand at least `gap` pixels apart where the paper's range spans `width`
// pixels: taken by rank, each where it keeps that distance from those taken before; in ascending X.
std::vector<TGridMark> ThinnedMarks(const std::vector<TGridMark>& marks, TRange paper, double width,
                                    double gap);

// The untranslated title of the probability axis: the labelling, then the paper.
std::string ProbabilityAxisTitle(TLabelling labelling, tslib::TProbabilityPaper kind);

} // namespace ui::statistics
