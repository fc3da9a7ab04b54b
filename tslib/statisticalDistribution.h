#pragma once

#include "tslib/errors.h"

#include <cmath>
#include <cstdint>
#include <string>

// A distribution of one of 27 types fitted to a sample by the method of moments or of L-moments,
// with its bounds, distribution function and inverse, random values and goodness-of-fit tests.
namespace tslib {

class TDataList;
struct TSampleNeeds;
struct TThreeParameters;

enum class TDistributionType : std::uint8_t {
    Normal,
    LogNormal,
    Galton,
    Exponential,
    Gamma,
    PearsonIII,
    LogPearsonIII,
    EV1Max,
    EV2Max,
    EV1Min,
    EV3Min,
    GEVMax,
    GEVMin,
    Pareto,
    NormalL,
    ExponentialL,
    EV1MaxL,
    EV2MaxL,
    EV1MinL,
    EV3MinL,
    GEVMaxL,
    GEVMinL,
    ParetoL,
    GEVMaxKappa,
    GEVMinKappa,
    GEVMaxKappaL,
    GEVMinKappaL,
};

inline constexpr int kDistributionTypeCount = 27;

// The chi-square test cannot divide the sample into the classes asked for.
class EImpossibleXSquareTest : public EMathError {
public:
    using EMathError::EMathError;
};

struct TXSquareTestResult {
    bool Passed = false;
    double AttainedSignificance = 1;
    double Statistic = 0;
};

struct TKolmogorovSmirnovTestResult {
    bool Passed = false;
    double AttainedSignificance = 1;
    double DMax = 0;
};

// How a distribution makes its random values: the inverse of a uniform value, or a normal or gamma
// variate that Finish turns into the value.
struct TVariateMethod {
    enum class TKind : std::uint8_t { Inverse, Normal, Gamma };
    TKind Kind = TKind::Inverse;
    // Mean and deviation of the normal variate, or shape and rate of the gamma one.
    double First = 0;
    double Second = 0;
    // The value is Outer + exp(core + Inner) when Exp is set, else core + Inner.
    bool Exp = false;
    double Inner = 0;
    double Outer = 0;
    double Finish(double core) const {
        const double x = core + Inner;
        return Exp ? FiniteOrRaise(Outer + std::exp(x)) : x;
    }
};

class TStatisticalDistribution {
public:
    // Fits at once; estimation errors pass to the caller. The sample is not owned and must outlive
    // the distribution. Kappa is the shape of the "kappa specified" GEV types.
    TStatisticalDistribution(TDistributionType type, double kappa, const TDataList& dataList);

    // Copies the sample's statistics (with the small-sample corrections the sample applies) and
    // estimates the parameters from them. The parameters change only when the estimation succeeds.
    // A sample smaller than MinimumSampleSize, one without spread and statistics the family cannot
    // take raise EInvalidArgument with a message that names the type.
    void Evaluate();
    // 3 for the L-moment and the 3-parameter types, else 2.
    int MinimumSampleSize() const;

    TDistributionType DistributionType() const { return type_; }
    const TDataList& DataList() const { return *dataList_; }
    // The display name, from the message catalogue.
    std::string GetName() const;
    int ParameterCount() const;
    bool IsLMoments() const;

    // The statistics that drive the fit: L1, L2, L3 for the L-moment types, the statistics of the
    // logarithms for Log Pearson III, the mean, deviation and skewness for all others.
    double Statistic1() const;
    double Statistic2() const;
    double Statistic3() const;
    // What a fit of this type reads of its sample beyond the moments.
    TSampleNeeds SampleNeeds() const;

    bool HasMinX() const;
    bool HasMaxX() const;
    // -1e34 and 1e34 stand for no bound.
    double GetMinX() const;
    double GetMaxX() const;

    double DistributionFunction(double x) const;
    double InvDistributionFunction(double p) const;
    // One value drawn through the process-wide generator.
    double RandomVariate() const;
    TVariateMethod VariateMethod() const;

    // Multiplies the statistics (mean and L1, deviations and L2, skewness and L3; the variance by
    // the square of the deviation factor) and estimates again; Evaluate restores the sample's.
    void ScaleStatistics(double meanFactor, double stdDevFactor, double skewFactor);
    // Adds to the same statistics (the variance follows the deviation) and estimates again.
    void OffsetStatistics(double meanOffset, double stdDevOffset, double skewOffset);
    // 0.001 <= kappa <= 0.5, else EInvalidArgument and the previous shape stays.
    void SetGEVShape(double kappa);
    double Kappa() const { return kappa_; }

    // Chi-square test with equiprobable classes; fewer sample values than classes raise
    // EImpossibleXSquareTest "Too few values for implementing the X-Square test".
    TXSquareTestResult XSquareTest(int classes, double alpha) const;
    // Needs the sample sorted in descending order with its plotting positions.
    TKolmogorovSmirnovTestResult KolmogorovSmirnovTest(double alpha) const;

    double Param1 = 0;
    double Param2 = 0;
    double Param3 = 0;

    double L1 = 0;
    double L2 = 0;
    double L3 = 0;
    double Mean = 0;
    double StdDev = 0;
    double Variance = 0;
    double Skewness = 0;
    double LogMean = 0;
    double LogStdDev = 0;
    double LogSkewness = 0;

    // Use the approximate estimators of EV2-Max, EV3-Min, GEV-Max and GEV-Min.
    bool UseApproximate = false;

private:
    void EstimateParameters();
    TThreeParameters EstimatedParameters() const;
    EInvalidArgument OutsideRange() const;
    // The support bounds of the mirrored Gamma and Pearson III fits of negatively skewed samples.
    bool IsMirrored() const;

    const TDataList* dataList_;
    TDistributionType type_;
    double kappa_;
};

} // namespace tslib
