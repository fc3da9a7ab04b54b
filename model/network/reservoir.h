#pragma once

#include "model/network/modelTypes.h"
#include "model/network/nodes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace model {

class TMvTSeries;

// The level-surface-volume curve: parallel arrays, rows in ascending order.
struct THsvCurve {
    std::vector<double> H; // level
    std::vector<double> S; // surface
    std::vector<double> V; // volume
};

// Coefficients of the leakage relation of one step of the year.
struct TLeakageRow {
    double a = 0;
    double b = 0;
    double c = 0;
    double d = 0;
    double sigma = 0;
};

// Parameters of the parametric rule for one season.
struct TRuleParameters {
    double A = 0;
    double B = 0;
};

// Season 1 (wet) and season 2 (dry).
using TSeasonRuleParameters = std::array<TRuleParameters, 2>;

class TReservoir : public TNode {
public:
    explicit TReservoir(TNetScenario& scenario);
    // Frees its series, leaves the rules sets and frees the control variables that refer to it.
    ~TReservoir() override;

    double SUBCAREA = kMissingValue;
    TNode* SPILL_NODE = nullptr;
    TReservoirRuleType OPER_RULE_TYPE = kParametricRule;
    TSeasonRuleParameters SeasonParameters{};
    std::array<double, 2> TargetVolumes{};                  // per season, for the target-volume rule
    std::vector<TSeasonRuleParameters> OptimisationResults; // further parameter rows, kept and stored
    THsvCurve reservoir_hsvb;
    std::vector<TLeakageRow> reservoir_leakage; // one row per step of the year

    // The levels keep the derived volumes and the scenario's storage totals up to date; set the curve
    // before them.
    double MIN_LEVEL() const { return minLevel_; }
    double MAX_LEVEL() const { return maxLevel_; }
    double INIT_LEVEL() const { return initLevel_; }
    void SetMIN_LEVEL(double level);
    void SetMAX_LEVEL(double level);
    void SetINIT_LEVEL(double level);

    double Capacity() const { return capacity_; }           // volume at MAX_LEVEL
    double DeadVolume() const { return deadVolume_; }       // volume at MIN_LEVEL
    double UsefulStorage() const { return usefulStorage_; } // max(Capacity - DeadVolume, 0)
    double InitVolume() const { return initVolume_; }       // volume at INIT_LEVEL

    // The curve relations, logarithmic between the rows and clamped to the curve; 0 for an empty curve.
    double LevelToVolume(double level) const;
    double VolumeToLevel(double volume) const;
    double VolumeToSurface(double volume) const;

    // The first min-volume (max-volume) target on the reservoir, its step value limited to
    // [DeadVolume, Capacity]; False without such a target. A step outside the values is a range error.
    bool GetMinVolumeTarget(int step, double& value) const;
    bool GetMaxVolumeTarget(int step, double& value) const;

    bool hasLeakage() const;
    std::string SpillNode() const;

    // The rule parameters are checked only when the reservoir's other values passed.
    bool Validate(TMessageDialog& messages) override;
    bool ValidateRules(TMessageDialog& messages) const;

    // Input series, owned by the reservoir. Setting one makes the reservoir its owner; the old series
    // is not freed.
    TMvTSeries* runoff() const { return runoff_; }
    TMvTSeries* rain() const { return rain_; }
    TMvTSeries* evaporation() const { return evaporation_; }
    TMvTSeries* runoff_hist() const { return runoffHist_; }
    TMvTSeries* rain_hist() const { return rainHist_; }
    TMvTSeries* evaporation_hist() const { return evaporationHist_; }
    void SetRunoffTS(TMvTSeries* series);
    void SetRainTS(TMvTSeries* series);
    void SetEvaporationTS(TMvTSeries* series);
    void SetRunoffHistTS(TMvTSeries* series);
    void SetRainHistTS(TMvTSeries* series);
    void SetEvaporationHistTS(TMvTSeries* series);
    bool hasRunoffTS() const { return runoff_; }
    bool hasRainTS() const { return rain_; }
    bool hasEvaporationTS() const { return evaporation_; }

    // State of the current step of a run.
    double Storage = 0;
    double Surface = 0;
    double Level = 0;
    double AvailableWater = 0;    // hm3 the step's program may use
    double RuleTarget = 0;        // hm3, the operating rule's target storage
    double MinVolumeBound = 0;    // hm3, from a min-volume target
    double MaxVolumeBound = 1e10; // hm3, from a max-volume target
    double Spill = 0;             // hm3
    double Release = 0;           // m3/s
    double StartStorage = 0;      // hm3, Storage at the start of the step
    double StartSurface = 0;      // km2
    double StartLevel = 0;        // m
    double RiverInflow = 0;       // m3/s arriving by river segments
    double RiverOutflow = 0;      // m3/s leaving by river segments, their losses included
    double Runoff = 0;            // hm3
    double Rainfall = 0;          // hm3
    double Evaporation = 0;       // hm3
    double Leakage = 0;           // hm3

    // Results of the last run: one entry per step of the run, at RunStep - 1.
    std::vector<double> RiverInflowResults;
    std::vector<double> RiverOutflowResults;
    std::vector<double> RunoffResults;
    std::vector<double> RainfallResults;
    std::vector<double> EvaporationResults;
    std::vector<double> LeakageResults;
    std::vector<double> SpillResults;
    std::vector<double> ReleaseResults;
    std::vector<double> StorageResults;
    std::vector<double> LevelResults;

    // Drawn when a run begins: 10000 noise years of one value per step of the year; empty without
    // leakage.
    std::vector<double> LeakageNoise;
    // Built when a run starts: the storage the rules allot to the reservoir, by storage level of the
    // system (row) and step of the period (column).
    std::vector<std::vector<double>> RuleTable;

    // Display fields of the animation (hm3).
    double AnimDeadStorage = 0;
    double AnimStorage = 0;
    double AnimMinTargetStorage = 0;
    double AnimMaxTargetStorage = 0;
    double AnimRuleTargetStorage = 0;

    static const TPropertyTable<TReservoir>& Properties();

private:
    void SetDeadVolume(double volume);
    void UpdateUsefulStorage();
    bool FindVolumeTarget(TTargetCategory category, int step, double& value) const;

    double minLevel_ = kMissingValue;
    double maxLevel_ = kMissingValue;
    double initLevel_ = kMissingValue;
    double capacity_ = 0;
    double deadVolume_ = 0;
    double usefulStorage_ = 0;
    double initVolume_ = 0;
    TMvTSeries* runoff_ = nullptr;
    TMvTSeries* rain_ = nullptr;
    TMvTSeries* evaporation_ = nullptr;
    TMvTSeries* runoffHist_ = nullptr;
    TMvTSeries* rainHist_ = nullptr;
    TMvTSeries* evaporationHist_ = nullptr;
};

} // namespace model
