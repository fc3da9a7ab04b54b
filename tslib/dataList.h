#pragma once

#include "tslib/dates.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A sample of values as the statistics code describes it: sorted in descending order, with four
// plotting positions per value, moments, moments of the logarithms and the first three L-moments.
namespace tslib {

class TTimeseries;

// One sample value; the plotting positions are exceedance probabilities once the list is sorted.
struct TProbabilityRecord {
    double Value = 0;
    double Weibull = 0;
    double Blom = 0;
    double Cunnane = 0;
    double Gringorten = 0;
    TDateTime Date = 0; // 0 when unknown
};

// What a fit reads of its sample beyond the moments.
struct TSampleNeeds {
    bool LogMoments = true;
    bool LMoments = true;
};

class TDataList {
public:
    // An owning list; CreateWithOwnership(false) gives a list that only refers to records kept
    // elsewhere.
    TDataList() : TDataList(true) {}
    static std::unique_ptr<TDataList> CreateWithOwnership(bool ownsRecords);
    virtual ~TDataList() = default;
    TDataList(const TDataList&) = delete;
    TDataList& operator=(const TDataList&) = delete;

    bool OwnsRecords() const { return ownsRecords_; }
    // 0-based; platform::ERangeError outside the list.
    TProbabilityRecord& GetItem(int index);
    const TProbabilityRecord& GetItem(int index) const;
    const TProbabilityRecord& GetFirst() const { return GetItem(0); }
    int GetCount() const { return static_cast<int>(records_.size()); }
    void Clear();
    // Refers to a record that another list owns; only a non-owning list may do this.
    int Add(TProbabilityRecord& record);
    // Appends a new record; only an owning list may do this ("Cannot add values in TDataList object
    // since it does not own objects").
    int AddValue(double value, TDateTime date = 0);

    // Weibull, Blom, Cunnane and Gringorten positions by rank in the current order; returns n.
    int SetPlottingPositions();
    // Sort: descending by value (largest first). Truncate: negative values count as 0.
    void SortAndEvaluate(bool sort, bool truncate);
    void Evaluate();
    // An owning list takes `values` as its records and evaluates the moments and what `needs` asks
    // (the rest stays 0), without plotting positions: the way a refit of random values is made. The
    // values are sorted in descending order first when the L-moments are needed.
    void LoadAndEvaluate(std::span<double> values, const TSampleNeeds& needs);

    // Small-sample corrections are applied by the getters while this is set (the default).
    bool Unbiased = true;
    bool TruncateNegative = false;

    double Mean() const { return mean_; }
    double LogMean() const { return logMean_; }
    double MinPositive() const { return minPositive_; }
    bool LMomentsValid() const { return lMomentsValid_; }
    // Population values as evaluated.
    double StdDev() const { return stdDev_; }
    double ThirdMoment() const { return thirdMoment_; }
    double LogStdDev() const { return logStdDev_; }
    double LogThirdMoment() const { return logThirdMoment_; }

    double GetStandardDeviation() const;
    double GetVariance() const;
    double GetLogStandardDeviation() const;
    double GetThirdCentralMoment() const;
    double GetLogThirdCentralMoment() const;
    double GetSkewness() const;
    double GetLogSkewness() const;
    // The unbiased probability-weighted-moment estimates while Unbiased, else the plotting-position ones.
    double GetLMoment1() const;
    double GetLMoment2() const;
    double GetLMoment3() const;

    struct TLMoments {
        double L1 = 0;
        double L2 = 0;
        double L3 = 0;
    };
    const TLMoments& LMomentsPP() const { return lMomentsPP_; }
    const TLMoments& LMomentsU() const { return lMomentsU_; }

protected:
    explicit TDataList(bool ownsRecords) : ownsRecords_(ownsRecords) {}

private:
    double EvaluatedValue(int index) const;
    // Of the values as evaluated, in the list's order.
    void EvaluateMoments(std::span<const double> values);
    void EvaluateLogMoments(std::span<const double> values);
    void EvaluateLMoments(std::span<const double> values);
    double SmallSampleFactor() const;
    double CorrectedSpread(double stdDev) const;

    bool ownsRecords_;
    std::vector<TProbabilityRecord*> records_;
    // The records of an owning list; kept across Clear so that refilling a list allocates nothing.
    std::vector<std::unique_ptr<TProbabilityRecord>> pool_;
    // Working copies of the values being evaluated and of their logarithms, kept to spare an
    // allocation per evaluation.
    std::vector<double> scratch_;
    std::vector<double> logScratch_;
    double mean_ = 0;
    double stdDev_ = 0;
    double thirdMoment_ = 0;
    double logMean_ = 0;
    double logStdDev_ = 0;
    double logThirdMoment_ = 0;
    double minPositive_ = 0.1;
    TLMoments lMomentsPP_;
    TLMoments lMomentsU_;
    bool lMomentsValid_ = false;
};

// A sample loaded from a time series, with the series' measurement unit.
class TFullDataList : public TDataList {
public:
    std::string MUnit;
    // One record per non-null value of the series, in series order with its date; then sorted and
    // evaluated.
    void LoadFromTimeseries(const TTimeseries& series, bool truncate);
};

// The records of a full sample split by calendar month. The month lists share the full list's
// records, so loading rewrites their plotting positions with their ranks within the month.
class TMonthlyDataList {
public:
    TMonthlyDataList();
    // 1..12; platform::ERangeError otherwise.
    TDataList& Months(int month);
    const TDataList& Months(int month) const;
    void LoadFromDataList(TFullDataList& full, bool truncate);

private:
    std::array<std::unique_ptr<TDataList>, 12> months_;
};

} // namespace tslib
