#include "tslib/dataList.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/textFormat.h"
#include "tslib/distributionFunctions.h"
#include "tslib/errors.h"
#include "tslib/timeseries.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tslib {

namespace {

// Mean, population deviation and third central moment of values, in two passes so that a
// near-constant sample cannot come out with a negative variance. The mean is taken relative to the
// first value, which makes it exact for a constant sample and leaves its spread exactly 0.
struct TMoments {
    double Mean = 0;
    double StdDev = 0;
    double Third = 0;
};

TMoments MomentsOf(std::span<const double> values) {
    TMoments result;
    if (values.empty())
        return result;
    const double n = static_cast<double>(values.size());
    const double origin = values.front();
    double sum = 0;
    for (double x : values)
        sum += x - origin;
    result.Mean = origin + sum / n;
    double squares = 0;
    double cubes = 0;
    for (double x : values) {
        const double d = x - result.Mean;
        squares += d * d;
        cubes += d * d * d;
    }
    const double variance = squares / n;
    // Values so far apart that their spread overflows get the marker of a failed evaluation, a
    // deviation of -1 and a third moment of 0, which no fit takes for a spread; a finite mean stays.
    if (!std::isfinite(result.Mean))
        return {0, -1, 0};
    if (!(std::isfinite(variance) && std::isfinite(cubes)))
        return {result.Mean, -1, 0};
    result.StdDev = std::sqrt(std::max(0.0, variance));
    result.Third = cubes / n;
    return result;
}

} // namespace

std::unique_ptr<TDataList> TDataList::CreateWithOwnership(bool ownsRecords) {
    return std::unique_ptr<TDataList>(new TDataList(ownsRecords));
}

TProbabilityRecord& TDataList::GetItem(int index) {
    if (index < 0 || index >= GetCount())
        throw platform::ERangeError();
    return *records_[static_cast<std::size_t>(index)];
}

const TProbabilityRecord& TDataList::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        throw platform::ERangeError();
    return *records_[static_cast<std::size_t>(index)];
}

void TDataList::Clear() {
    records_.clear();
}

int TDataList::Add(TProbabilityRecord& record) {
    Assert(!ownsRecords_);
    records_.push_back(&record);
    return GetCount() - 1;
}

int TDataList::AddValue(double value, TDateTime date) {
    if (!ownsRecords_)
        throw platform::Exception("Cannot add values in TDataList object since it does not own objects");
    const std::size_t index = records_.size();
    // A value that is not finite would turn every moment, fit and test of the sample into NaN: refused
    // where it enters, naming its place.
    if (!std::isfinite(value))
        throw EInvalidArgument(
            platform::formatText(platform::tr("Value %d of the sample is not a finite number"), index + 1));
    if (index == pool_.size())
        pool_.push_back(std::make_unique<TProbabilityRecord>());
    TProbabilityRecord& record = *pool_[index];
    record = TProbabilityRecord{.Value = value, .Date = date};
    records_.push_back(&record);
    return static_cast<int>(index);
}

int TDataList::SetPlottingPositions() {
    const int n = GetCount();
    for (int i = 1; i <= n; ++i) {
        TProbabilityRecord& record = *records_[static_cast<std::size_t>(i - 1)];
        // The list is in descending order, so the ascending rank of the i-th record is n - i + 1 and
        // its exceedance probability is one minus the non-exceedance position of that rank.
        record.Weibull = 1 - WeibullPosition(n - i + 1, n);
        record.Blom = 1 - BlomPosition(n - i + 1, n);
        record.Cunnane = 1 - CunnanePosition(n - i + 1, n);
        record.Gringorten = 1 - GringortenPosition(n - i + 1, n);
    }
    return n;
}

void TDataList::SortAndEvaluate(bool sort, bool truncate) {
    TruncateNegative = truncate;
    if (sort)
        std::sort(
            records_.begin(), records_.end(),
            [](const TProbabilityRecord* a, const TProbabilityRecord* b) { return a->Value > b->Value; });
    SetPlottingPositions();
    Evaluate();
}

double TDataList::EvaluatedValue(int index) const {
    const double value = records_[static_cast<std::size_t>(index)]->Value;
    return TruncateNegative && value < 0 ? 0 : value;
}

void TDataList::Evaluate() {
    const int n = GetCount();
    scratch_.clear();
    for (int i = 0; i < n; ++i)
        scratch_.push_back(EvaluatedValue(i));
    EvaluateMoments(scratch_);
    EvaluateLogMoments(scratch_);
    EvaluateLMoments(scratch_);
}

void TDataList::LoadAndEvaluate(std::span<double> values, const TSampleNeeds& needs) {
    if (needs.LMoments)
        std::sort(values.begin(), values.end(), std::greater<>());
    Clear();
    for (double value : values)
        AddValue(value);
    TruncateNegative = false;
    EvaluateMoments(values);
    if (needs.LogMoments)
        EvaluateLogMoments(values);
    else
        logMean_ = logStdDev_ = logThirdMoment_ = 0;
    if (needs.LMoments) {
        EvaluateLMoments(values);
    } else {
        lMomentsPP_ = lMomentsU_ = {mean_, 0, 0};
        lMomentsValid_ = false;
    }
}

void TDataList::EvaluateMoments(std::span<const double> values) {
    minPositive_ = values.empty() ? 0.1 : values.front();
    for (double x : values)
        if (x > 0)
            minPositive_ = x;
    const TMoments moments = MomentsOf(values);
    mean_ = moments.Mean;
    stdDev_ = moments.StdDev;
    thirdMoment_ = moments.Third;
}

void TDataList::EvaluateLogMoments(std::span<const double> values) {
    logScratch_.clear();
    for (double x : values)
        if (x > 0)
            logScratch_.push_back(std::log(x));
    const TMoments moments = MomentsOf(logScratch_);
    logMean_ = moments.Mean;
    logStdDev_ = moments.StdDev;
    logThirdMoment_ = moments.Third;
}

void TDataList::EvaluateLMoments(std::span<const double> values) {
    lMomentsPP_ = {mean_, 0, 0};
    lMomentsU_ = {mean_, 0, 0};
    const int n = static_cast<int>(values.size());
    lMomentsValid_ = n >= 3;
    if (!lMomentsValid_)
        return;
    // The unbiased L2 and L3 do not change when every value is shifted: taken about the mean they
    // are exactly 0 for equal values instead of the rounding left over from sums of large terms. The
    // plotting-position estimates are not shift-free and take the values as they are.
    double a1 = 0;
    double a2 = 0;
    double b1 = 0;
    double b2 = 0;
    double shiftedSum = 0;
    const double nn = n;
    for (int j = 0; j < n; ++j) {
        // Ascending order: the list is sorted largest first.
        const double x = values[static_cast<std::size_t>(n - 1 - j)];
        const double shifted = x - mean_;
        const double p = 1 - (nn - j - 0.35) / nn;
        a1 += p * x;
        a2 += p * p * x;
        shiftedSum += shifted;
        if (j >= 1)
            b1 += j * shifted / (nn - 1);
        if (j >= 2)
            b2 += j * (j - 1.0) * shifted / ((nn - 1) * (nn - 2));
    }
    const double shiftedMean = shiftedSum / nn;
    lMomentsU_.L2 = 2 * b1 / nn - shiftedMean;
    lMomentsU_.L3 = 6 * b2 / nn - 3 * lMomentsU_.L2 - 2 * shiftedMean;
    lMomentsPP_.L2 = 2 * a1 / nn - mean_;
    lMomentsPP_.L3 = 6 * a2 / nn - 3 * lMomentsPP_.L2 - 2 * mean_;
}

double TDataList::SmallSampleFactor() const {
    const int n = GetCount();
    return Unbiased && n > 1 ? std::sqrt(static_cast<double>(n) / (n - 1)) : 1;
}

// The marker -1 of a spread that overflowed is no spread: the small-sample correction leaves it as it is.
double TDataList::CorrectedSpread(double stdDev) const {
    return stdDev < 0 ? stdDev : stdDev * SmallSampleFactor();
}

double TDataList::GetStandardDeviation() const {
    return CorrectedSpread(stdDev_);
}

double TDataList::GetVariance() const {
    const double s = GetStandardDeviation();
    return s < 0 ? s : s * s;
}

double TDataList::GetLogStandardDeviation() const {
    return CorrectedSpread(logStdDev_);
}

double TDataList::GetThirdCentralMoment() const {
    const double n = GetCount();
    return Unbiased && n >= 3 ? thirdMoment_ * n * n / ((n - 1) * (n - 2)) : thirdMoment_;
}

double TDataList::GetLogThirdCentralMoment() const {
    const double n = GetCount();
    return Unbiased && n >= 3 ? logThirdMoment_ * n * n / ((n - 1) * (n - 2)) : logThirdMoment_;
}

double TDataList::GetSkewness() const {
    const double s = GetStandardDeviation();
    return s > 0 ? GetThirdCentralMoment() / (s * s * s) : 0;
}

double TDataList::GetLogSkewness() const {
    const double s = GetLogStandardDeviation();
    return s > 0 ? GetLogThirdCentralMoment() / (s * s * s) : 0;
}

double TDataList::GetLMoment1() const {
    return Unbiased ? lMomentsU_.L1 : lMomentsPP_.L1;
}

double TDataList::GetLMoment2() const {
    return Unbiased ? lMomentsU_.L2 : lMomentsPP_.L2;
}

double TDataList::GetLMoment3() const {
    return Unbiased ? lMomentsU_.L3 : lMomentsPP_.L3;
}

void TFullDataList::LoadFromTimeseries(const TTimeseries& series, bool truncate) {
    MUnit = series.MUnit();
    Clear();
    for (int i = 0; i < series.Count(); ++i) {
        const TTsRecord& record = series.Items(i);
        if (!record.IsNull())
            AddValue(record.Value(), record.Date());
    }
    SortAndEvaluate(true, truncate);
}

TMonthlyDataList::TMonthlyDataList() {
    for (auto& month : months_)
        month = TDataList::CreateWithOwnership(false);
}

TDataList& TMonthlyDataList::Months(int month) {
    if (month < 1 || month > 12)
        throw platform::ERangeError();
    return *months_[static_cast<std::size_t>(month - 1)];
}

const TDataList& TMonthlyDataList::Months(int month) const {
    if (month < 1 || month > 12)
        throw platform::ERangeError();
    return *months_[static_cast<std::size_t>(month - 1)];
}

void TMonthlyDataList::LoadFromDataList(TFullDataList& full, bool truncate) {
    for (auto& month : months_)
        month->Clear();
    for (int i = 0; i < full.GetCount(); ++i) {
        TProbabilityRecord& record = full.GetItem(i);
        int year = 0;
        int month = 0;
        int day = 0;
        DecodeDate(record.Date, year, month, day);
        Months(month).Add(record);
    }
    for (auto& month : months_)
        month->SortAndEvaluate(false, truncate);
}

} // namespace tslib
