#include "tslib/statisticalDistribution.h"

#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "tslib/dataList.h"
#include "tslib/distributionFunctions.h"
#include "tslib/parameterEstimators.h"
#include "tslib/random.h"
#include "tslib/specialFunctions.h"

#include <array>
#include <cmath>

namespace tslib {

namespace {

constexpr double kNoLowerBound = -1e34;
constexpr double kNoUpperBound = 1e34;
constexpr double kOpenClassBound = 1e35;

enum class TFamily {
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
    Pareto
};

struct TTypeInfo {
    const char* Name;
    int ParameterCount;
    TFamily Family;
    bool IsLMoments;
};

// Indexed by TDistributionType.
constexpr std::array<TTypeInfo, kDistributionTypeCount> kTypes{{
    {platform::N_("Normal"), 2, TFamily::Normal, false},
    {platform::N_("LogNormal"), 2, TFamily::LogNormal, false},
    {platform::N_("Galton"), 3, TFamily::Galton, false},
    {platform::N_("Exponential"), 2, TFamily::Exponential, false},
    {platform::N_("Gamma"), 2, TFamily::Gamma, false},
    {platform::N_("Pearson III"), 3, TFamily::PearsonIII, false},
    {platform::N_("Log Pearson III"), 3, TFamily::LogPearsonIII, false},
    {platform::N_("EV1-Max (Gumbel)"), 2, TFamily::EV1Max, false},
    {platform::N_("EV2-Max"), 2, TFamily::EV2Max, false},
    {platform::N_("EV1-Min (Gumbel)"), 2, TFamily::EV1Min, false},
    {platform::N_("EV3-Min (Weibull)"), 2, TFamily::EV3Min, false},
    {platform::N_("GEV-Max"), 3, TFamily::GEVMax, false},
    {platform::N_("GEV-Min"), 3, TFamily::GEVMin, false},
    {platform::N_("Pareto"), 3, TFamily::Pareto, false},
    {platform::N_("Normal (L-Moments)"), 2, TFamily::Normal, true},
    {platform::N_("Exponential (L-Moments)"), 2, TFamily::Exponential, true},
    {platform::N_("EV1-Max (Gumbel, L-Moments)"), 2, TFamily::EV1Max, true},
    {platform::N_("EV2-Max (L-Momments)"), 2, TFamily::EV2Max, true},
    {platform::N_("EV1-Min (Gumbel, L-Moments)"), 2, TFamily::EV1Min, true},
    {platform::N_("EV3-Min (Weibull, L-Moments)"), 2, TFamily::EV3Min, true},
    {platform::N_("GEV-Max (L-Moments)"), 3, TFamily::GEVMax, true},
    {platform::N_("GEV-Min (L-Moments)"), 3, TFamily::GEVMin, true},
    {platform::N_("Pareto (L-Moments)"), 3, TFamily::Pareto, true},
    {platform::N_("GEV-Max (kappa specified)"), 2, TFamily::GEVMax, false},
    {platform::N_("GEV-Min (kappa specified)"), 2, TFamily::GEVMin, false},
    {platform::N_("GEV-Max (kappa specified, L-Moments)"), 2, TFamily::GEVMax, true},
    {platform::N_("GEV-Min (kappa specified, L-Moments)"), 2, TFamily::GEVMin, true},
}};

const TTypeInfo& InfoOf(TDistributionType type) {
    return kTypes[static_cast<std::size_t>(type)];
}

bool IsKappaType(TDistributionType type) {
    return type >= TDistributionType::GEVMaxKappa;
}

bool IsGEVFamily(TFamily family) {
    return family == TFamily::GEVMax || family == TFamily::GEVMin;
}

// EV2-Max and EV3-Min live on positive values and their fits carry the sign of the mean into the
// scale or the shape: a mean that is not positive leaves no fit.
bool TakesPositiveValuesOnly(TFamily family) {
    return family == TFamily::EV2Max || family == TFamily::EV3Min;
}

// Whether fitted parameters lie where the family's distribution function and inverse take them, so
// that a fit outside is refused at once rather than by every quantile later.
bool InRange(TFamily family, const TThreeParameters& p) {
    switch (family) {
    case TFamily::Normal:
    case TFamily::LogNormal:
    case TFamily::Exponential:
    case TFamily::GEVMax:
    case TFamily::GEVMin:
    case TFamily::Pareto:
        return p.Second > 0;
    case TFamily::Galton:
        return p.Third > 0;
    case TFamily::Gamma:
    case TFamily::PearsonIII:
    case TFamily::LogPearsonIII:
    case TFamily::EV1Max:
    case TFamily::EV1Min:
        return p.First > 0;
    case TFamily::EV2Max:
    case TFamily::EV3Min:
        return p.First > 0 && p.Second > 0;
    }
    AssertionFailure();
}

// Whether a sample sorted in descending order holds equal values but for exactly one, its largest
// or its smallest (negative values read as 0 when it truncates). Its t3 is then 1 or -1, where the
// Pareto shape reaches -1 with a scale of 0, or grows without bound; the rounding of the L-moments
// moves t3 off the limit by a few units in the last place, enough to let a meaningless fit through,
// so the values themselves are compared.
bool AllEqualButOne(const TDataList& sample) {
    const auto value = [&sample](int i) {
        const double v = sample.GetItem(i).Value;
        return sample.TruncateNegative && v < 0 ? 0 : v;
    };
    const int n = sample.GetCount();
    return value(0) != value(n - 1) && (value(1) == value(n - 1) || value(0) == value(n - 2));
}

} // namespace

TStatisticalDistribution::TStatisticalDistribution(TDistributionType type, double kappa,
                                                   const TDataList& dataList)
    : dataList_(&dataList), type_(type), kappa_(kappa) {
    Assert(static_cast<int>(type) < kDistributionTypeCount);
    Evaluate();
}

int TStatisticalDistribution::MinimumSampleSize() const {
    return ParameterCount() == 3 || IsLMoments() ? 3 : 2;
}

void TStatisticalDistribution::Evaluate() {
    const TDataList& sample = *dataList_;
    if (sample.GetCount() < MinimumSampleSize())
        throw EInvalidArgument(platform::formatText(platform::tr("%s needs a sample of at least %d values"),
                                                    GetName(), MinimumSampleSize()));
    // MinPositive stays at the first value, not positive, when no value is positive.
    if (type_ == TDistributionType::LogPearsonIII && !(sample.MinPositive() > 0))
        throw EInvalidArgument(platform::formatText(
            platform::tr("%s cannot be fitted to this sample: it is fitted to the logarithms "
                         "of the positive values and the sample has none"),
            GetName()));
    if (type_ == TDistributionType::ParetoL && AllEqualButOne(sample))
        throw OutsideRange();
    Mean = sample.Mean();
    StdDev = sample.GetStandardDeviation();
    Variance = sample.GetVariance();
    Skewness = sample.GetSkewness();
    LogMean = sample.LogMean();
    LogStdDev = sample.GetLogStandardDeviation();
    LogSkewness = sample.GetLogSkewness();
    L1 = sample.GetLMoment1();
    L2 = sample.GetLMoment2();
    L3 = sample.GetLMoment3();
    EstimateParameters();
}

void TStatisticalDistribution::EstimateParameters() {
    // Every fit needs a spread; equal values, or values whose spread overflowed (the deviation's
    // marker -1), give none.
    const double spread = IsLMoments() ? L2 : type_ == TDistributionType::LogPearsonIII ? LogStdDev : StdDev;
    if (!(spread > 0 && std::isfinite(spread)))
        throw EInvalidArgument(platform::formatText(
            platform::tr("%s needs values that differ: the sample's spread is 0 or cannot be computed"),
            GetName()));
    const TFamily family = InfoOf(type_).Family;
    if (TakesPositiveValuesOnly(family) && !(Statistic1() > 0))
        throw EInvalidArgument(platform::formatText(
            platform::tr("%s cannot be fitted to this sample: the distribution takes positive "
                         "values only and the sample's mean is not positive"),
            GetName()));
    TThreeParameters estimated;
    try {
        estimated = EstimatedParameters();
    } catch (const platform::EOverflow&) {
        throw OutsideRange();
    } catch (const platform::EInvalidOp&) {
        throw OutsideRange();
    } catch (const platform::EZeroDivide&) {
        throw OutsideRange();
    }
    if (!InRange(family, estimated))
        throw OutsideRange();
    Param1 = estimated.First;
    Param2 = estimated.Second;
    Param3 = estimated.Third;
}

EInvalidArgument TStatisticalDistribution::OutsideRange() const {
    return EInvalidArgument(platform::formatText(
        platform::tr(
            "%s cannot be fitted to this sample: its statistics lie outside what the distribution can take"),
        GetName()));
}

TThreeParameters TStatisticalDistribution::EstimatedParameters() const {
    const auto two = [](TTwoParameters p) { return TThreeParameters{p.First, p.Second, 0}; };
    const auto kappa = [this](TTwoParameters p) { return TThreeParameters{kappa_, p.First, p.Second}; };
    using T = TDistributionType;
    switch (type_) {
    case T::Normal:
        return two({Mean, StdDev});
    case T::LogNormal:
        return two(LogNormalParamsFromMoments(Mean, StdDev));
    case T::Galton:
        return GaltonParamsFromMoments(Mean, StdDev, Skewness);
    case T::Exponential:
        return two(ExponentialParamsFromMoments(Mean, StdDev));
    case T::Gamma:
        return two({GammaShapeFromMoments(Mean, Variance), GammaRateFromMoments(Mean, Variance)});
    case T::PearsonIII:
        return PearsonIIIParamsFromMoments(Mean, StdDev, Skewness);
    case T::LogPearsonIII:
        return PearsonIIIParamsFromMoments(LogMean, LogStdDev, LogSkewness);
    case T::EV1Max:
        return two(EV1MaxParamsFromMoments(Mean, StdDev));
    case T::EV2Max:
        return two(UseApproximate ? EV2MaxParamsFromMomentsApprox(Mean, Variance)
                                  : EV2MaxParamsFromMoments(Mean, Variance));
    case T::EV1Min:
        return two(EV1MinParamsFromMoments(Mean, StdDev));
    case T::EV3Min:
        return two(UseApproximate ? WeibullParamsFromMomentsApprox(Mean, Variance)
                                  : WeibullParamsFromMoments(Mean, Variance));
    case T::GEVMax:
        return UseApproximate ? GEVMaxParamsFromMomentsApprox(Mean, StdDev, Skewness)
                              : GEVMaxParamsFromMoments(Mean, StdDev, Skewness);
    case T::GEVMin:
        return UseApproximate ? GEVMinParamsFromMomentsApprox(Mean, StdDev, Skewness)
                              : GEVMinParamsFromMoments(Mean, StdDev, Skewness);
    case T::Pareto:
        return ParetoParamsFromMoments(Mean, StdDev, Skewness);
    case T::NormalL:
        return two(NormalParamsFromLMoments(L1, L2, L3));
    case T::ExponentialL:
        return two(ExponentialParamsFromLMoments(L1, L2, L3));
    case T::EV1MaxL:
        return two(EV1MaxParamsFromLMoments(L1, L2, L3));
    case T::EV2MaxL:
        return two(EV2MaxParamsFromLMoments(L1, L2, L3));
    case T::EV1MinL:
        return two(EV1MinParamsFromLMoments(L1, L2, L3));
    case T::EV3MinL:
        return two(WeibullParamsFromLMoments(L1, L2, L3));
    case T::GEVMaxL:
        return GEVMaxParamsFromLMoments(L1, L2, L3);
    case T::GEVMinL:
        return GEVMinParamsFromLMoments(L1, L2, L3);
    case T::ParetoL:
        return ParetoParamsFromLMoments(L1, L2, L3);
    case T::GEVMaxKappa:
        return kappa(GEVMaxParamsFromMomentsKappa(kappa_, Mean, StdDev));
    case T::GEVMinKappa:
        return kappa(GEVMinParamsFromMomentsKappa(kappa_, Mean, StdDev));
    case T::GEVMaxKappaL:
        return kappa(GEVMaxParamsFromLMomentsKappa(kappa_, L1, L2, L3));
    case T::GEVMinKappaL:
        return kappa(GEVMinParamsFromLMomentsKappa(kappa_, L1, L2, L3));
    }
    AssertionFailure();
}

std::string TStatisticalDistribution::GetName() const {
    return platform::tr(InfoOf(type_).Name);
}

int TStatisticalDistribution::ParameterCount() const {
    return InfoOf(type_).ParameterCount;
}

bool TStatisticalDistribution::IsLMoments() const {
    return InfoOf(type_).IsLMoments;
}

double TStatisticalDistribution::Statistic1() const {
    if (IsLMoments())
        return L1;
    return type_ == TDistributionType::LogPearsonIII ? LogMean : Mean;
}

double TStatisticalDistribution::Statistic2() const {
    if (IsLMoments())
        return L2;
    return type_ == TDistributionType::LogPearsonIII ? LogStdDev : StdDev;
}

double TStatisticalDistribution::Statistic3() const {
    if (IsLMoments())
        return L3;
    return type_ == TDistributionType::LogPearsonIII ? LogSkewness : Skewness;
}

TSampleNeeds TStatisticalDistribution::SampleNeeds() const {
    return {.LogMoments = type_ == TDistributionType::LogPearsonIII, .LMoments = IsLMoments()};
}

bool TStatisticalDistribution::IsMirrored() const {
    const TFamily family = InfoOf(type_).Family;
    return (family == TFamily::Gamma || family == TFamily::PearsonIII || family == TFamily::LogPearsonIII) &&
           Param2 < 0;
}

bool TStatisticalDistribution::HasMinX() const {
    const TFamily family = InfoOf(type_).Family;
    if (family == TFamily::Normal || family == TFamily::EV1Max || family == TFamily::EV1Min)
        return false;
    if (IsGEVFamily(family))
        return Param1 > 0;
    return !IsMirrored() || family == TFamily::LogPearsonIII;
}

bool TStatisticalDistribution::HasMaxX() const {
    const TFamily family = InfoOf(type_).Family;
    if (family == TFamily::Pareto)
        return Param1 > 0;
    if (IsGEVFamily(family))
        return Param1 < 0;
    return IsMirrored();
}

double TStatisticalDistribution::GetMinX() const {
    if (!HasMinX())
        return kNoLowerBound;
    switch (InfoOf(type_).Family) {
    case TFamily::Galton:
    case TFamily::Exponential:
        return Param1;
    case TFamily::PearsonIII:
        return Param3;
    case TFamily::LogPearsonIII:
        return IsMirrored() ? 0 : std::exp(Param3);
    case TFamily::GEVMax:
    case TFamily::GEVMin:
        return Param2 * (Param3 - 1 / Param1);
    case TFamily::Pareto:
        return Param3 * Param2;
    default:
        return 0;
    }
}

double TStatisticalDistribution::GetMaxX() const {
    if (!HasMaxX())
        return kNoUpperBound;
    switch (InfoOf(type_).Family) {
    case TFamily::Pareto:
        return Param2 * Param3 + Param2 / Param1;
    case TFamily::GEVMax:
    case TFamily::GEVMin:
        return Param2 * (Param3 - 1 / Param1);
    case TFamily::PearsonIII:
        return Param3;
    case TFamily::LogPearsonIII:
        return std::exp(Param3);
    default:
        return 0; // the mirrored Gamma
    }
}

double TStatisticalDistribution::DistributionFunction(double x) const {
    switch (InfoOf(type_).Family) {
    case TFamily::Normal:
        return NormalCdf(x, Param1, Param2);
    case TFamily::LogNormal:
        return LogNormalCdf(x, Param1, Param2);
    case TFamily::Galton:
        return GaltonCdf(x, Param2, Param3, Param1);
    case TFamily::Exponential:
        return ExponentialCdf(x, Param2, Param1);
    case TFamily::Gamma:
        return GammaCdf(x, Param1, Param2);
    case TFamily::PearsonIII:
        return PearsonIIICdf(x, Param1, Param2, Param3);
    case TFamily::LogPearsonIII:
        return LogPearsonIIICdf(x, Param1, Param2, Param3);
    case TFamily::EV1Max:
        return EV1MaxCdf(x, Param1, Param2);
    case TFamily::EV2Max:
        return EV2MaxCdf(x, Param1, Param2);
    case TFamily::EV1Min:
        return EV1MinCdf(x, Param1, Param2);
    case TFamily::EV3Min:
        return WeibullCdf(x, Param1, Param2);
    case TFamily::GEVMax:
        return GEVMaxCdf(x, Param1, Param2, Param3);
    case TFamily::GEVMin:
        return GEVMinCdf(x, Param1, Param2, Param3);
    case TFamily::Pareto:
        return ParetoCdf(x, Param1, Param2, Param3);
    }
    AssertionFailure();
}

double TStatisticalDistribution::InvDistributionFunction(double p) const {
    switch (InfoOf(type_).Family) {
    case TFamily::Normal:
        return NormalInverse(p, Param1, Param2);
    case TFamily::LogNormal:
        return LogNormalInverse(p, Param1, Param2);
    case TFamily::Galton:
        return GaltonInverse(p, Param2, Param3, Param1);
    case TFamily::Exponential:
        return ExponentialInverse(p, Param2, Param1);
    case TFamily::Gamma:
        return GammaInverse(p, Param1, Param2);
    case TFamily::PearsonIII:
        return PearsonIIIInverse(p, Param1, Param2, Param3);
    case TFamily::LogPearsonIII:
        return LogPearsonIIIInverse(p, Param1, Param2, Param3);
    case TFamily::EV1Max:
        return EV1MaxInverse(p, Param1, Param2);
    case TFamily::EV2Max:
        return EV2MaxInverse(p, Param1, Param2);
    case TFamily::EV1Min:
        return EV1MinInverse(p, Param1, Param2);
    case TFamily::EV3Min:
        return WeibullInverse(p, Param1, Param2);
    case TFamily::GEVMax:
        return GEVMaxInverse(p, Param1, Param2, Param3);
    case TFamily::GEVMin:
        return GEVMinInverse(p, Param1, Param2, Param3);
    case TFamily::Pareto:
        return ParetoInverse(p, Param1, Param2, Param3);
    }
    AssertionFailure();
}

TVariateMethod TStatisticalDistribution::VariateMethod() const {
    using TKind = TVariateMethod::TKind;
    const auto normal = [](double mean, double deviation) {
        return TVariateMethod{.Kind = TKind::Normal, .First = mean, .Second = deviation};
    };
    const auto gamma = [](double k, double lambda) {
        // Above a shape of 100 the gamma variate is a normal one.
        if (GammaMethodOf(k) == TGammaMethod::Normal)
            return TVariateMethod{
                .Kind = TKind::Normal, .First = k / lambda, .Second = std::sqrt(k) / lambda};
        return TVariateMethod{.Kind = TKind::Gamma, .First = k, .Second = lambda};
    };
    TVariateMethod method;
    switch (InfoOf(type_).Family) {
    case TFamily::Normal:
        return normal(Param1, Param2);
    case TFamily::LogNormal:
        method = normal(Param1, Param2);
        method.Exp = true;
        return method;
    case TFamily::Galton:
        method = normal(Param2, Param3);
        method.Exp = true;
        method.Outer = Param1;
        return method;
    case TFamily::Gamma:
        return gamma(Param1, Param2);
    case TFamily::PearsonIII:
        method = gamma(Param1, Param2);
        method.Inner = Param3;
        return method;
    case TFamily::LogPearsonIII:
        method = gamma(Param1, Param2);
        method.Inner = Param3;
        method.Exp = true;
        return method;
    default:
        return method;
    }
}

double TStatisticalDistribution::RandomVariate() const {
    const TVariateMethod method = VariateMethod();
    switch (method.Kind) {
    case TVariateMethod::TKind::Normal:
        return method.Finish(RandomNormal(method.First, method.Second));
    case TVariateMethod::TKind::Gamma:
        return method.Finish(RandomGamma(method.First, method.Second));
    case TVariateMethod::TKind::Inverse:
        break;
    }
    return InvDistributionFunction(RandomUniform());
}

void TStatisticalDistribution::ScaleStatistics(double meanFactor, double stdDevFactor, double skewFactor) {
    Mean *= meanFactor;
    LogMean *= meanFactor;
    L1 *= meanFactor;
    StdDev *= stdDevFactor;
    LogStdDev *= stdDevFactor;
    L2 *= stdDevFactor;
    Variance *= stdDevFactor * stdDevFactor;
    Skewness *= skewFactor;
    LogSkewness *= skewFactor;
    L3 *= skewFactor;
    EstimateParameters();
}

void TStatisticalDistribution::OffsetStatistics(double meanOffset, double stdDevOffset, double skewOffset) {
    Mean += meanOffset;
    LogMean += meanOffset;
    L1 += meanOffset;
    StdDev += stdDevOffset;
    LogStdDev += stdDevOffset;
    L2 += stdDevOffset;
    Variance = StdDev * StdDev;
    Skewness += skewOffset;
    LogSkewness += skewOffset;
    L3 += skewOffset;
    EstimateParameters();
}

void TStatisticalDistribution::SetGEVShape(double kappa) {
    if (!(kappa >= 0.001 && kappa <= 0.5))
        throw EInvalidArgument("Specified shape factor for GEV should be within a range of 0.001-0.5");
    kappa_ = kappa;
    if (IsKappaType(type_))
        Evaluate();
}

TXSquareTestResult TStatisticalDistribution::XSquareTest(int classes, double alpha) const {
    const TDataList& sample = *dataList_;
    const int n = sample.GetCount();
    if (n < classes)
        throw EImpossibleXSquareTest("Too few values for implementing the X-Square test");
    TXSquareTestResult result;
    const int freedom = classes - ParameterCount() - 1;
    const double critical = ChiSquareInverse(1 - alpha, freedom);
    double sumOfSquares = 0;
    for (int i = 0; i < classes; ++i) {
        const double lower =
            i == 0 ? -kOpenClassBound : InvDistributionFunction(static_cast<double>(i) / classes);
        const double upper = i == classes - 1 ? kOpenClassBound
                                              : InvDistributionFunction(static_cast<double>(i + 1) / classes);
        int count = 0;
        for (int j = 0; j < n; ++j) {
            const double v = sample.GetItem(j).Value;
            if (lower <= v && v < upper)
                ++count;
        }
        sumOfSquares += static_cast<double>(count) * count;
    }
    result.Statistic = static_cast<double>(classes) / n * sumOfSquares - n;
    result.AttainedSignificance = 1 - ChiSquareCdf(result.Statistic, freedom);
    result.Passed = result.Statistic <= critical;
    return result;
}

TKolmogorovSmirnovTestResult TStatisticalDistribution::KolmogorovSmirnovTest(double alpha) const {
    const TDataList& sample = *dataList_;
    TKolmogorovSmirnovTestResult result;
    const bool hasMin = HasMinX();
    const bool hasMax = HasMaxX();
    const double minX = GetMinX();
    const double maxX = GetMaxX();
    for (int i = 0; i < sample.GetCount(); ++i) {
        const TProbabilityRecord& record = sample.GetItem(i);
        // A value outside the fitted support is as far from the fit as it can be, not to be left out.
        double f = 0;
        if (hasMin && record.Value <= minX)
            f = 0;
        else if (hasMax && record.Value >= maxX)
            f = 1;
        else if (!CompletesWithoutMathError([&] { f = DistributionFunction(record.Value); }))
            continue;
        result.DMax = std::fmax(result.DMax, std::fabs(record.Weibull + f - 1));
    }
    result.AttainedSignificance = KSSignificance(sample.GetCount(), result.DMax);
    result.Passed = alpha <= result.AttainedSignificance;
    return result;
}

} // namespace tslib
