#pragma once

#include "model/net.h"

#include <array>
#include <string>
#include <vector>

namespace model {

class TReservoir;
class TBoreholeGroup;

// The rule of one reservoir for one season; an empty text stands for a missing value.
struct TReservoirRule {
    TReservoir* Reservoir = nullptr;
    bool Parametric = false;
    std::string A;
    std::string B;
    std::string TargetVolume;
};

// Season 1 (wet) and season 2 (dry).
using TReservoirRulePair = std::array<TReservoirRule, 2>;

struct TBHGroupRule {
    TBoreholeGroup* BoreholeGroup = nullptr;
    std::string UpperThreshold;
    std::string LowerThreshold;
};

// A named snapshot of the operating-rule parameters of the reservoirs and borehole groups.
class TRulesSet : public TNet {
public:
    explicit TRulesSet(TNetScenario& scenario);
    ~TRulesSet() override;

    std::vector<TReservoirRulePair> ReservoirRules;
    std::vector<TBHGroupRule> BHGroupRules;

    // The index of the component's entry; -1 and False when the set has none.
    bool FindReservoirRule(const TReservoir* reservoir, int& index) const;
    bool FindBHGroupRule(const TBoreholeGroup* group, int& index) const;
    // Removes one entry; the following ones move down. A range error outside the entries.
    void DeleteReservoirRule(int index);
    void DeleteBHGroupRule(int index);
};

// Takes the component's entries out of every rules set of the scenario.
void RemoveRulesOf(TNetScenario& scenario, const TReservoir* reservoir);
void RemoveRulesOf(TNetScenario& scenario, const TBoreholeGroup* group);

} // namespace model
