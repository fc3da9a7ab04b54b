#pragma once

#include "model/network/net.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {

class TObjectiveFunction;
class TMultiObjectiveFunction;
class TNetScenario;
struct TSystemTotals;

// The figures a criterion can weigh: totals of the system, then one about a node and four about a
// target.
enum class TCriterionType : std::uint8_t {
    TotalTransportationCost = 1,
    TotalPumpingCost = 2,
    TotalPowerGenerationBenefit = 3,
    TotalEnergyConsumption = 4,
    TotalFirmPowerGeneration = 5,
    TotalWaterLosses = 6,
    AnnualWithdrawal = 7,
    AverageAnnualFailureProbability = 8,
    MaximumAnnualFailureProbability = 9,
    AverageAnnualDeficit = 10,
    MaximumAnnualDeficit = 11,
};

// "Total transportation cost" .. "Maximum annual deficit" for 1..11, "Unknown criterion" otherwise.
std::string CriterionTypeName(std::uint8_t type);

// One weighted figure of an objective function, of a type and, for some types, about one element.
class TObjFktCriterion {
public:
    TObjFktCriterion(std::uint8_t type, double weight, TNet* reference);
    // Takes the records of itself out of every simulation of its scenario.
    ~TObjFktCriterion();
    TObjFktCriterion(const TObjFktCriterion&) = delete;
    TObjFktCriterion& operator=(const TObjFktCriterion&) = delete;

    TObjectiveFunction* Owner = nullptr;
    std::uint8_t Type;
    TNet* Reference; // not owned
    double Weight;
    std::int32_t Number = 0; // stored with the criterion

    // The raw figure from the statistics of the scenario's last run. Benefits come negated, since an
    // optimisation minimises, and failure probabilities in per cent above 1.1 %. Raises "Unknown
    // Criterion Type" for a type outside 1..11.
    double CriterionDataValue(const TSystemTotals& scenario) const;
};

// One criterion's figure in one simulation.
class TObjFktCriterionData {
public:
    explicit TObjFktCriterionData(const TObjFktCriterion* criterion) : Criterion(criterion) {}

    const TObjFktCriterion* Criterion; // not owned
    double DataValue = 0;

    std::string Crit_Type() const;
    // The NAME of the criterion's element; empty without one.
    std::string Reference() const;
    double Weight() const;
    // Weight x DataValue.
    double Value() const;

    static const TPropertyTable<TObjFktCriterionData>& Properties();
};

// An ordered list of criteria; it owns them.
class TObjectiveFunction {
public:
    explicit TObjectiveFunction(TMultiObjectiveFunction* owner) : MultiObjectiveFunction(owner) {}
    TObjectiveFunction(const TObjectiveFunction&) = delete;
    TObjectiveFunction& operator=(const TObjectiveFunction&) = delete;

    TMultiObjectiveFunction* MultiObjectiveFunction;

    int Count() const { return static_cast<int>(criteria_.size()); }
    TObjFktCriterion* GetCriterion(int index) const;
    TObjFktCriterion* AddCriterion(std::uint8_t type, TNet* reference, double weight);
    void DeleteCriterion(int index);

private:
    std::vector<std::unique_ptr<TObjFktCriterion>> criteria_;
};

// A named set of objective functions; a new one holds one empty objective function.
class TMultiObjectiveFunction : public TNet {
public:
    explicit TMultiObjectiveFunction(TNetScenario& scenario);
    // Frees its objective functions, leaves the optimisations that use it and the scenario's list.
    ~TMultiObjectiveFunction() override;

    int Count() const { return static_cast<int>(functions_.size()); }
    TObjectiveFunction* GetObjectiveFunction(int index) const;
    TObjectiveFunction* AddObjectiveFunction();
    void Clear();
    // -1 when the objective function is not one of this set's.
    int IndexOf(const TObjectiveFunction* function) const;

    std::string DESCR;

private:
    std::vector<std::unique_ptr<TObjectiveFunction>> functions_;
};

// Deletes every criterion that refers to the item from every objective function of the scenario.
void RemoveCriteriaReferencing(TNetScenario& scenario, const TNet* item);

// Registers with the scenario that an element or target going away frees the control variables and
// criteria that refer to it, in that order.
void AddObjectivesCleanups(TNetScenario& scenario);

} // namespace model
