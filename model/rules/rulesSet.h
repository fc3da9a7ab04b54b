#pragma once

#include "model/network/net.h"

#include <array>
#include <string>
#include <vector>

namespace model {

class TReservoir;
class TBoreholeGroup;
class TMessageDialog;

// The simulation a rules set was used by, as the set sees it; the run's simulation implements it.
class TRulesSetSimulation {
public:
    // The simulation was stopped before its end.
    virtual bool Aborted() const = 0;

protected:
    ~TRulesSetSimulation() = default;
};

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

// A named snapshot of the operating-rule parameters of the reservoirs and borehole groups. The values
// are kept as texts in the current decimal separator; an empty text stands for a missing value.
class TRulesSet : public TNet {
public:
    // Named "RS" and its id, empty; joins the scenario's rules-sets list.
    explicit TRulesSet(TNetScenario& scenario);
    ~TRulesSet() override;

    std::string NAME_EN;
    std::string DESCR;
    std::string DESCR_EN;
    double PERF_INDEX = 0;
    std::vector<TReservoirRulePair> ReservoirRules; // in the order of the reservoirs at snapshot time
    std::vector<TBHGroupRule> BHGroupRules;
    // The simulation that used the set last; not owned.
    TRulesSetSimulation* Simulation = nullptr;

    // True when the set's simulation exists and was not aborted.
    bool HasCompletedSimulation() const;

    // Adds an error for every rule parameter a run could not use; True when none was added. A text
    // that is not a number raises the conversion error.
    bool Validate(TMessageDialog& messages) const;

    // The index of the component's entry; -1 and False when the set has none.
    bool FindReservoirRule(const TReservoir* reservoir, int& index) const;
    bool FindBHGroupRule(const TBoreholeGroup* group, int& index) const;
    // The same, telling the user with an error message box when the reservoir has no entry.
    bool RequireReservoirRule(const TReservoir& reservoir, int& index) const;
    // Removes one entry; the following ones move down. A range error outside the entries.
    void DeleteReservoirRule(int index);
    void DeleteBHGroupRule(int index);
};

// A new set of the scenario holding the current rule parameters of its reservoirs and borehole groups,
// named after the scenario and the current date and time.
TRulesSet* RulesSetFromScenario(TNetScenario& scenario);

// Writes the set's values into the reservoirs and borehole groups it refers to; -31111 for an empty
// text. A text that is not a number raises the conversion error before anything is written.
void ApplyRulesSet(TNetScenario& scenario, const TRulesSet& set);

// Takes the component's entries out of every rules set of the scenario.
void RemoveRulesOf(TNetScenario& scenario, const TReservoir* reservoir);
void RemoveRulesOf(TNetScenario& scenario, const TBoreholeGroup* group);

// Registers with the scenario that a reservoir or borehole group going away takes its entries out of
// every rules set.
void AddRulesCleanups(TNetScenario& scenario);

} // namespace model
