#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The operating rules: how much water each reservoir should hold for a given storage of the whole
// system, as rule tables built before a run and looked up at every step.
namespace model {

class TNetScenario;
class TReservoir;
class TRulesSet;

// One reservoir's part in an allotment of the system storage (hm3).
struct TReservoirObj {
    TReservoir* Reservoir = nullptr;
    std::string Name;
    bool Parametric = false;
    double A = 0; // 0 unless the scenario uses parameter A
    double B = 0;
    double TargetVolume = 0;
    // The step's volume limits: dead volume and capacity, or the values of volume targets.
    double LowerLimit = 0;
    double UpperLimit = 0;
    double Capacity = 0;
    double DeadVolume = 0;
    double Range = 0;      // the room between the limits
    double Allocation = 0; // the working share above the base
    double Result = 0;     // the storage allotted
};

// The reservoirs in scenario order, and the positions of those with a minimum-volume and with a
// maximum-volume target, in target order.
struct TReservoirObjects {
    std::vector<TReservoirObj> Objects;
    std::vector<std::size_t> MinVolume;
    std::vector<std::size_t> MaxVolume;
};

// One object per reservoir; the parametric flag comes from season 1 of the rules set when one is
// given (the reservoir's own rule type when the set has no entry for it), else from the reservoir.
void CreateReservoirObjects(const TNetScenario& scenario, const TRulesSet* rules, TReservoirObjects& objects);

// The volume limits of period step k (1-based) from the volume targets' step values.
void SetPeriodVolumeLimits(const TNetScenario& scenario, TReservoirObjects& objects, int k);

// The rule parameters of the season of period step k, from the rules set when one is given, else from
// the reservoirs. False, after an error message box, when the set has no entry for a reservoir.
bool SetPeriodRuleParameters(const TNetScenario& scenario, const TRulesSet* rules, TReservoirObjects& objects,
                             int k);

// Allots the system storage x among the reservoirs: the lower limits first, the upper limits at most,
// and in between by the parametric rules and target volumes with an iterative correction. Raises an
// error when the correction does not settle.
void AllocateStorage(TReservoirObjects& objects, double x, double totalParametricDeadVolume,
                     double totalCapacity);

// Every reservoir's rule table over the scenario's storage levels and period steps; a target-volume
// reservoir also gets its RuleTarget.
void BuildRuleTables(TNetScenario& scenario);

// Every reservoir's RuleTarget at system storage x for the current period step. Between the storage
// levels of the table the target is linear in x.
void ComputeRuleTargets(TNetScenario& scenario, double x);

} // namespace model
