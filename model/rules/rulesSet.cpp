#include "model/rules/rulesSet.h"

#include "model/network/elementValidation.h"
#include "model/network/messageDialog.h"
#include "model/network/netScenario.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"
#include "tslib/dates.h"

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

std::string valueText(double value) {
    return HoldsValue(value) ? platform::formatGeneral(value) : std::string();
}

double textValue(const std::string& text) {
    return text.empty() ? kMissingValue : platform::toDouble(text);
}

// An empty text is missing; missing and negative values fail alike.
bool isNegativeOrMissing(const std::string& text) {
    return text.empty() || !(platform::toDouble(text) >= 0);
}

// A season's values of one reservoir, read from the set before anything is written.
struct SeasonRule {
    TReservoir* reservoir;
    std::size_t season;
    bool parametric;
    TRuleParameters parameters;
    double targetVolume;
};

struct GroupRule {
    TBoreholeGroup* group;
    double upper;
    double lower;
};

} // namespace

TRulesSet::TRulesSet(TNetScenario& scenario) : TNet(scenario, kRulesSetsSequence) {
    NameByPrefix("RS");
    scenario.RulesSets().Add(this);
}

TRulesSet::~TRulesSet() {
    Scenario().Cleanups().GoingAway<TNet>(*this);
    Scenario().RulesSets().Remove(this);
}

bool TRulesSet::HasCompletedSimulation() const {
    return Simulation && !Simulation->Aborted();
}

bool TRulesSet::Validate(TMessageDialog& messages) const {
    const int countBefore = messages.GetCount();
    if (!ReservoirRules.empty() && ReservoirRules.front()[0].Reservoir) {
        const TReservoir& reservoir = *ReservoirRules.front()[0].Reservoir;
        ValidateReservoirLevelsPresent(reservoir, messages);
        ValidateReservoirLevelOrderAndCurve(reservoir, messages);
    }
    const auto& scenario = Scenario();
    const std::int32_t seasons = scenario.seasons;
    for (const TReservoirRulePair& pair : ReservoirRules) {
        const auto error = [&messages](const char* text, const TReservoirRule& rule) {
            messages.Add(platform::formatText(platform::tr(text), NameOf(rule.Reservoir)),
                         TMessageKind::Error);
        };
        if (seasons > 2) {
            error("Reservoir '%s': The parametric operating rule needs positive real values for all seasons",
                  pair[0]);
            continue;
        }
        const bool parametric = pair[0].Parametric;
        for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(seasons, 0)); ++k) {
            const TReservoirRule& rule = pair[k];
            if (parametric && scenario.calc_a_and_b_coeff && isNegativeOrMissing(rule.A)) {
                error("Reservoir '%s': The parameter A should have a positive real value", rule);
                break;
            }
            if (parametric && isNegativeOrMissing(rule.B)) {
                error("Reservoir '%s': The parameter B should have a positive real value", rule);
                break;
            }
            if (!parametric && isNegativeOrMissing(rule.TargetVolume)) {
                error("Reservoir '%s': The target volume should have a positive real value", rule);
                break;
            }
        }
    }
    return messages.GetCount() == countBefore;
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

bool TRulesSet::RequireReservoirRule(const TReservoir& reservoir, int& index) const {
    if (FindReservoirRule(&reservoir, index))
        return true;
    platform::messageBoxPort().show(
        platform::MessageKind::Error,
        platform::formatText(platform::tr("Unable to find reservoir '%s'"), reservoir.NAME()), {},
        platform::MessageButton::Ok);
    return false;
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

void AddRulesCleanups(TNetScenario& scenario) {
    scenario.Cleanups().Add<TNet>([&scenario](const TNet& item) {
        if (const auto* reservoir = dynamic_cast<const TReservoir*>(&item))
            RemoveRulesOf(scenario, reservoir);
        else if (const auto* group = dynamic_cast<const TBoreholeGroup*>(&item))
            RemoveRulesOf(scenario, group);
    });
}

TRulesSet* RulesSetFromScenario(TNetScenario& scenario) {
    auto* set = new TRulesSet(scenario);
    set->SetNAME(platform::tr("rules from scenario ") + scenario.short_descr + platform::tr(" on ") +
                 tslib::DateTimeToStr(tslib::Now()));
    for (TReservoir* reservoir : scenario.Reservoirs()) {
        TReservoirRulePair pair;
        for (std::size_t k = 0; k < pair.size(); ++k) {
            pair[k].Reservoir = reservoir;
            pair[k].Parametric = reservoir->OPER_RULE_TYPE == kParametricRule;
            pair[k].A = valueText(reservoir->SeasonParameters[k].A);
            pair[k].B = valueText(reservoir->SeasonParameters[k].B);
            pair[k].TargetVolume = valueText(reservoir->TargetVolumes[k]);
        }
        set->ReservoirRules.push_back(pair);
    }
    for (TBoreholeGroup* group : scenario.BoreholeGroups())
        set->BHGroupRules.push_back({group, valueText(group->THRESHOLD_UP), valueText(group->THRESHOLD_LO)});
    return set;
}

void ApplyRulesSet(TNetScenario& scenario, const TRulesSet& set) {
    std::vector<SeasonRule> seasonRules;
    for (const TReservoirRulePair& pair : set.ReservoirRules)
        for (std::size_t k = 0; k < pair.size(); ++k)
            if (pair[k].Reservoir)
                seasonRules.push_back({pair[k].Reservoir,
                                       k,
                                       pair[k].Parametric,
                                       {textValue(pair[k].A), textValue(pair[k].B)},
                                       textValue(pair[k].TargetVolume)});
    std::vector<GroupRule> groupRules;
    for (const TBHGroupRule& rule : set.BHGroupRules)
        if (rule.BoreholeGroup)
            groupRules.push_back(
                {rule.BoreholeGroup, textValue(rule.UpperThreshold), textValue(rule.LowerThreshold)});

    for (const SeasonRule& rule : seasonRules) {
        rule.reservoir->OPER_RULE_TYPE = rule.parametric ? kParametricRule : kTargetVolumeRule;
        rule.reservoir->SeasonParameters[rule.season] = rule.parameters;
        rule.reservoir->TargetVolumes[rule.season] = rule.targetVolume;
    }
    for (const GroupRule& rule : groupRules) {
        rule.group->THRESHOLD_UP = rule.upper;
        rule.group->THRESHOLD_LO = rule.lower;
    }
    // The rule types decide which dead volumes the parametric total holds.
    scenario.UpdateStorageTotals();
}

} // namespace model
