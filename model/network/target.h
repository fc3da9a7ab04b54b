#pragma once

#include "model/network/modelTypes.h"
#include "model/network/net.h"

#include <cstdint>
#include <string>
#include <vector>

namespace model {

class TGentity;
class TNode;
class TMessageDialog;

// A pattern of values per step of the year that applies from its year on.
struct TRecPeriod {
    std::int32_t YEAR = kMissingInteger;
    std::vector<double> Values;
};

// The failure statistics a run stores in the target.
struct TTargetStatistics {
    double AverageAnnualFailureProbability = 0;
    double MaxAnnualFailureProbability = 0;
    double AverageAnnualDeficit = 0;
    double MaxAnnualDeficit = 0;
};

// A demand or an operating limit attached to one network element.
class TTarget : public TNet {
public:
    explicit TTarget(TNetScenario& scenario);
    // Frees the control variables and criteria that refer to it.
    ~TTarget() override;

    TTargetCategory CATEGORY{}; // set by the creator
    std::int32_t PRIORITY = 4;  // 1 .. 8
    double RETURN_RATIO = 0;    // fraction of the delivered water that returns to RETURN_NODE
    std::string NAME_EN;
    std::string DESCR;
    std::string DESCR_EN;
    std::int32_t X_CANVAS = 40;
    std::int32_t Y_CANVAS = 40;
    std::int32_t LABEL_X = 12;
    std::int32_t LABEL_Y = 12;
    bool vis_show_text_name = true;
    bool ACTIVE = false;
    TGentity* REF = nullptr;
    TNode* RETURN_NODE = nullptr;
    double WEIGHT = 0;
    double FAILURE = 0;
    bool USE_CONST_VAL = false;
    double CONST_DATA_VAL = 0;
    std::vector<double> PatternValues; // one per step of the year, repeated from the start of the period
    std::vector<TRecPeriod> curve_target;

    // Connects a stored reference: the element of id `id` in the list the category names (nodes for 1
    // and 2, conduits for 3 to 5, reservoirs for 6 to 8, turbines for 9). An id that names no such
    // element, or a category outside 1 to 9, leaves REF empty, and `warnings` gets a warning that
    // names the target and the id, so that the user hears of it before a save stores it so.
    void ConnectReference(std::int32_t id, TMessageDialog& warnings);

    std::string Reference() const;
    std::string CategoryName() const;
    std::string ReturnNode() const;

    // Adds the target's problems to the collector; True when it has no error.
    bool Validate(TMessageDialog& messages) const;

    // One value per step of the period from the constant, the pattern and the yearly rows; volume
    // targets are limited to their reservoir. Steps no complete pattern covers stay missing.
    void BuildStepValues();
    std::vector<double> StepValues;

    // State of the current step: the value the target asks for, what it got and its shortfall, in
    // the target's unit (hm3 for consumption and volumes, m3/s for flows, GWh for power).
    double TargetValue = 0;
    double Supplied = 0; // hm3 delivered for consumption
    double Deficit = 0;
    bool FailedStep = false;
    bool FailedYear = false;
    double AnnualDeficit = 0;
    double AnnualFailedTargetValue = 0; // the target values of this year's failed steps

    // Results of the last run, sized and filled by the run: per year (and step of the year) of the
    // period, summed over the hydrologic scenarios.
    std::int32_t FailedStepCount = 0;
    std::int32_t FailedYearCount = 0;
    std::vector<std::vector<std::int32_t>> StepFailures; // [year][step of the year]
    std::vector<std::int32_t> YearFailures;
    std::vector<std::vector<double>> StepDeficits; // [year][step of the year]
    std::vector<double> YearDeficits;
    std::vector<bool> FailedStepResults; // per step of the run, at RunStep - 1
    TTargetStatistics Statistics;

    // 0 when a divisor is 0 or less; a result array shorter than the period is a range error.
    double AverageAnnualFailureProbability() const;
    double MaxAnnualFailureProbability() const;
    double AverageAnnualDeficit() const;
    double MaxAnnualDeficit() const;
    double MaxStepFailureProbability() const;
    double MaxMonthlyDeficitPerFailure() const;

    static const TPropertyTable<TTarget>& Properties();
};

// Values that a run can use: at least one, and none missing.
bool IsComplete(const std::vector<double>& values);

} // namespace model
