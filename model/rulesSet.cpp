#include "model/rulesSet.h"

#include "model/netScenario.h"
#include "platform/exception.h"

#include <algorithm>

namespace model {

namespace {

template <typename Entry, typename Matches>
bool findEntry(const std::vector<Entry>& entries, Matches matches, int& index) {
    const auto found = std::find_if(entries.begin(), entries.end(), matches);
    index = found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
    return index >= 0;
}

template <typename Entry> void deleteEntry(std::vector<Entry>& entries, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        throw platform::ERangeError();
    entries.erase(entries.begin() + index);
}

} // namespace

TRulesSet::TRulesSet(TNetScenario& scenario) : TNet(scenario, kRulesSetsSequence) {
    NameByPrefix("RS");
    scenario.RulesSets().Add(this);
}

TRulesSet::~TRulesSet() {
    Scenario().RulesSets().Remove(this);
}

bool TRulesSet::FindReservoirRule(const TReservoir* reservoir, int& index) const {
    return findEntry(
        ReservoirRules,
        [reservoir](const TReservoirRulePair& pair) { return pair[0].Reservoir == reservoir; }, index);
}

bool TRulesSet::FindBHGroupRule(const TBoreholeGroup* group, int& index) const {
    return findEntry(
        BHGroupRules, [group](const TBHGroupRule& rule) { return rule.BoreholeGroup == group; }, index);
}

void TRulesSet::DeleteReservoirRule(int index) {
    deleteEntry(ReservoirRules, index);
}

void TRulesSet::DeleteBHGroupRule(int index) {
    deleteEntry(BHGroupRules, index);
}

void RemoveRulesOf(TNetScenario& scenario, const TReservoir* reservoir) {
    for (TRulesSet* set : scenario.RulesSets())
        for (int index = 0; set->FindReservoirRule(reservoir, index);)
            set->DeleteReservoirRule(index);
}

void RemoveRulesOf(TNetScenario& scenario, const TBoreholeGroup* group) {
    for (TRulesSet* set : scenario.RulesSets())
        for (int index = 0; set->FindBHGroupRule(group, index);)
            set->DeleteBHGroupRule(index);
}

} // namespace model
