#include "model/rules/simRules.h"

#include "model/network/netScenario.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/rules/rulesSet.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "tslib/dates.h"
#include "tslib/errors.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {

// The correction of an allotment settles in a few passes; this many means it never will.
constexpr int kMaxCorrectionPasses = 10000;

int monthOf(TDateTime date) {
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    return month;
}

// Season 1 (wet) or 2 (dry) of period step k, as an index 0 or 1. Steps are compared with month
// numbers: the wet season runs from the wet month up to the month before the dry month.
std::size_t seasonOfStep(const TNetScenario& scenario, int k) {
    if (scenario.seasons < 2)
        return 0;
    const int t = (k - 1) % scenario.StepsPerYear() + 1;
    const int wet = monthOf(scenario.wet_season_start_date);
    const int dry = monthOf(scenario.dry_season_start_date);
    const bool inWetSeason = wet < dry ? wet <= t && t < dry : t >= wet || t < dry;
    return inWetSeason ? 0 : 1;
}

TReservoirObj* objectOf(TReservoirObjects& objects, const TNet* reservoir) {
    for (TReservoirObj& object : objects.Objects)
        if (object.Reservoir == reservoir)
            return &object;
    return nullptr;
}

double stepValue(const TTarget& target, int k) {
    if (k < 1 || static_cast<std::size_t>(k) > target.StepValues.size())
        throw platform::ERangeError();
    return target.StepValues[static_cast<std::size_t>(k - 1)];
}

// An object whose limits leave no room keeps no share above its base: the correction would divide by
// its range.
bool hasRoom(const TReservoirObj& object) {
    return object.Range > 0;
}

// The share formula's slope at an allocation: zero at both ends of the range.
double slope(const TReservoirObj& object) {
    return object.Allocation * (1 - object.Allocation / object.Range);
}

void allocateBelowLowerLimits(TReservoirObjects& objects, double x, double totalParametricDeadVolume) {
    for (TReservoirObj& object : objects.Objects)
        object.Result = object.LowerLimit;
    double remaining = x - totalParametricDeadVolume;
    for (std::size_t index : objects.MinVolume) {
        TReservoirObj& object = objects.Objects[index];
        object.Result = object.DeadVolume + std::min(object.LowerLimit - object.DeadVolume, remaining);
        remaining = std::max(0.0, remaining - (object.LowerLimit - object.DeadVolume));
    }
}

void allocateAboveUpperLimits(TReservoirObjects& objects, double x, double totalCapacity) {
    double remaining = std::min(totalCapacity, x);
    for (TReservoirObj& object : objects.Objects) {
        remaining -= object.UpperLimit;
        object.Result = object.UpperLimit;
    }
    for (auto index = objects.MaxVolume.rbegin(); index != objects.MaxVolume.rend(); ++index) {
        TReservoirObj& object = objects.Objects[*index];
        const double room = std::max(0.0, object.Capacity - object.UpperLimit);
        object.Result = object.UpperLimit + std::min(room, remaining);
        remaining = std::max(0.0, remaining - room);
    }
}

// The first shares of the water v above the lower limits, D being the room between all the limits.
void firstShares(TReservoirObjects& objects, double room, double v) {
    for (TReservoirObj& object : objects.Objects) {
        if (!hasRoom(object))
            object.Allocation = 0;
        else if (object.Parametric)
            object.Allocation = std::clamp(object.Range - object.A * room + object.B * v, 0.0, object.Range);
        else
            object.Allocation = std::min(object.UpperLimit - object.LowerLimit,
                                         std::max(0.0, object.TargetVolume - object.LowerLimit));
    }
}

// Corrects the shares until they add up to v (within 0.1 hm3) and sets the results from them.
void correctShares(TReservoirObjects& objects, double v) {
    auto& all = objects.Objects;
    for (int pass = 0; pass < kMaxCorrectionPasses; ++pass) {
        double sum = 0;
        double g = 0;
        for (const TReservoirObj& object : all) {
            sum += object.Allocation;
            if (hasRoom(object))
                g += slope(object);
        }
        const double c = v - sum;
        if (std::fabs(c) < 0.1) {
            for (TReservoirObj& object : all)
                object.Result = object.Allocation;
            return;
        }
        if (std::fabs(g) > 1e-5) {
            const double r = c / g;
            for (TReservoirObj& object : all)
                object.Result = hasRoom(object) ? object.Allocation + r * slope(object) : object.Allocation;
            if (r >= -1 && r <= 1)
                return;
            bool clamped = false;
            for (TReservoirObj& object : all) {
                if (!hasRoom(object))
                    continue;
                if (object.Result < 0) {
                    object.Allocation = 0;
                    clamped = true;
                } else if (object.Result > object.Range) {
                    object.Allocation = object.Range;
                    clamped = true;
                }
            }
            if (!clamped)
                return;
            continue;
        }
        for (TReservoirObj& object : all) {
            const bool movable = c > 0 ? std::fabs(object.Allocation - object.Range) > 1e-5
                                       : std::fabs(object.Allocation) > 1e-5;
            if (hasRoom(object) && movable)
                object.Allocation = object.Range / 2;
        }
    }
    throw platform::Exception(platform::tr("The storage allocation among the reservoirs does not converge."));
}

double tableEntry(const std::vector<std::vector<double>>& table, std::size_t row, std::size_t column) {
    if (row >= table.size() || column >= table[row].size())
        throw platform::ERangeError();
    return table[row][column];
}

// The rule target between the table rows that bracket the storage level u (row j holds level j).
double interpolateRows(const std::vector<std::vector<double>>& table, double u, std::size_t column) {
    const auto last = static_cast<double>(table.size() - 1);
    const double lower = std::clamp(std::floor(u), 0.0, last - 1);
    const double fraction = std::clamp(u - lower, 0.0, 1.0);
    const auto row = static_cast<std::size_t>(lower);
    const double a = tableEntry(table, row, column);
    return a + fraction * (tableEntry(table, row + 1, column) - a);
}

} // namespace

void CreateReservoirObjects(const TNetScenario& scenario, const TRulesSet* rules,
                            TReservoirObjects& objects) {
    objects.Objects.clear();
    for (TReservoir* reservoir : scenario.Reservoirs()) {
        TReservoirObj object;
        object.Reservoir = reservoir;
        object.Name = reservoir->NAME();
        object.Capacity = reservoir->Capacity();
        object.DeadVolume = reservoir->DeadVolume();
        object.Range = reservoir->UsefulStorage();
        object.Result = reservoir->RuleTarget;
        object.Parametric = reservoir->OPER_RULE_TYPE == kParametricRule;
        int index = -1;
        if (rules && rules->FindReservoirRule(reservoir, index))
            object.Parametric = rules->ReservoirRules[static_cast<std::size_t>(index)][0].Parametric;
        objects.Objects.push_back(object);
    }
    objects.MinVolume.clear();
    objects.MaxVolume.clear();
    for (const TTarget* target : scenario.Targets()) {
        const bool minimum = target->CATEGORY == TTargetCategory::MinVolume;
        if (!minimum && target->CATEGORY != TTargetCategory::MaxVolume)
            continue;
        if (const TReservoirObj* object = objectOf(objects, target->REF)) {
            const auto index = static_cast<std::size_t>(object - objects.Objects.data());
            (minimum ? objects.MinVolume : objects.MaxVolume).push_back(index);
        }
    }
}

void SetPeriodVolumeLimits(const TNetScenario& scenario, TReservoirObjects& objects, int k) {
    for (TReservoirObj& object : objects.Objects) {
        object.LowerLimit = object.Reservoir->DeadVolume();
        object.UpperLimit = object.Reservoir->Capacity();
    }
    for (const TTarget* target : scenario.Targets()) {
        TReservoirObj* object = objectOf(objects, target->REF);
        if (!object)
            continue;
        if (target->CATEGORY == TTargetCategory::MinVolume)
            object->LowerLimit = stepValue(*target, k);
        else if (target->CATEGORY == TTargetCategory::MaxVolume)
            object->UpperLimit = stepValue(*target, k);
    }
}

bool SetPeriodRuleParameters(const TNetScenario& scenario, const TRulesSet* rules, TReservoirObjects& objects,
                             int k) {
    const std::size_t season = seasonOfStep(scenario, k);
    const bool useA = scenario.calc_a_and_b_coeff;
    for (TReservoirObj& object : objects.Objects) {
        const TReservoir& reservoir = *object.Reservoir;
        if (rules) {
            int index = -1;
            if (!rules->RequireReservoirRule(reservoir, index))
                return false;
            const TReservoirRule& rule = rules->ReservoirRules[static_cast<std::size_t>(index)][season];
            if (rule.Parametric) {
                object.A = useA ? platform::toDouble(rule.A) : 0;
                object.B = platform::toDouble(rule.B);
            } else {
                object.TargetVolume = platform::toDouble(rule.TargetVolume);
            }
        } else if (reservoir.OPER_RULE_TYPE == kParametricRule) {
            object.A = useA ? reservoir.SeasonParameters[season].A : 0;
            object.B = reservoir.SeasonParameters[season].B;
        } else {
            object.TargetVolume = reservoir.TargetVolumes[season];
        }
    }
    return true;
}

void AllocateStorage(TReservoirObjects& objects, double x, double totalParametricDeadVolume,
                     double totalCapacity) {
    double sumUpper = 0;
    double sumLower = 0;
    for (TReservoirObj& object : objects.Objects) {
        const double upper = std::min(object.UpperLimit, object.Capacity);
        const double lower = std::max(object.LowerLimit, object.DeadVolume);
        sumUpper += upper;
        sumLower += lower;
        object.Range = upper - lower;
    }
    if (x < sumLower) {
        allocateBelowLowerLimits(objects, x, totalParametricDeadVolume);
        return;
    }
    if (x > sumUpper) {
        allocateAboveUpperLimits(objects, x, totalCapacity);
        return;
    }
    const double v = x - sumLower;
    firstShares(objects, sumUpper - sumLower, v);
    correctShares(objects, v);
    for (TReservoirObj& object : objects.Objects)
        object.Result += std::max(object.LowerLimit, object.DeadVolume);
}

void BuildRuleTables(TNetScenario& scenario) {
    const std::int32_t levels = scenario.nr_steps_rules;
    const std::int32_t steps = scenario.NrSteps();
    if (levels < 1)
        throw platform::ERangeError();
    for (TReservoir* reservoir : scenario.Reservoirs())
        reservoir->RuleTable.assign(static_cast<std::size_t>(levels),
                                    std::vector<double>(static_cast<std::size_t>(steps), 0.0));
    TReservoirObjects objects;
    CreateReservoirObjects(scenario, nullptr, objects);
    const double w = scenario.TotalUsefulStorage() / levels;
    for (int k = 1; k <= steps; ++k) {
        SetPeriodVolumeLimits(scenario, objects, k);
        tslib::Assert(SetPeriodRuleParameters(scenario, nullptr, objects, k));
        for (int j = 1; j <= levels; ++j) {
            AllocateStorage(objects, j * w + scenario.TotalDeadVolume(), scenario.TotalParametricDeadVolume(),
                            scenario.TotalCapacity());
            for (const TReservoirObj& object : objects.Objects) {
                double& cell =
                    object.Reservoir
                        ->RuleTable[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - 1)];
                if (object.Parametric) {
                    cell = object.Result;
                } else {
                    object.Reservoir->RuleTarget = object.TargetVolume;
                    cell = object.TargetVolume;
                }
            }
        }
    }
}

void ComputeRuleTargets(TNetScenario& scenario, double x) {
    const std::int32_t levels = scenario.nr_steps_rules;
    const double w = levels > 0 ? scenario.TotalUsefulStorage() / levels : 0;
    // The storage level of x in units of w; without useful storage the table's first row stands.
    const double level = w > 0 ? (x - scenario.TotalDeadVolume()) / w : 1;
    const double c = platform::roundHalfEven(level);
    const auto column = static_cast<std::size_t>(scenario.PeriodStep() - 1);
    for (TReservoir* reservoir : scenario.Reservoirs()) {
        if (c <= 0)
            reservoir->RuleTarget = reservoir->DeadVolume();
        else if (c >= levels - 1)
            reservoir->RuleTarget = reservoir->Capacity();
        else
            // Row j holds the system storage (j + 1) x w above the dead volumes.
            reservoir->RuleTarget = interpolateRows(reservoir->RuleTable, level - 1, column);
    }
}

} // namespace model
