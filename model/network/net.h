#pragma once

#include "model/network/properties.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace model {

class TNetScenario;

// The database sequences that ids are drawn from while the database is connected.
inline constexpr std::string_view kGentitiesSequence = "gentities_id";
inline constexpr std::string_view kRulesSetsSequence = "wrm_rule_sets_id";
inline constexpr std::string_view kMultiObjectiveFunctionsSequence = "wrm_mobj_functions_id";
inline constexpr std::string_view kControlVariablesSetsSequence = "wrm_ctrl_var_sets_id";
inline constexpr std::string_view kCalculationsSequence = "wrm_calculations_id";

// The base of every item a scenario owns: an id unique where the item is stored, and a name.
// Items are created with `new` on their scenario and belong to its lists from then on; `delete`
// takes an item out of every list and frees what hangs on it.
class TNet {
public:
    virtual ~TNet();
    TNet(const TNet&) = delete;
    TNet& operator=(const TNet&) = delete;

    std::int32_t ID() const { return ID_; }
    // Loaders keep stored ids through this; the scenario's counter never falls behind them.
    void SetID(std::int32_t value);

    const std::string& NAME() const { return NAME_; }
    // An empty name is refused with an error message box; the old name stays.
    void SetNAME(const std::string& value);

    TNetScenario& Scenario() const { return scenario_; }

    // Tells the scenario that the item changed.
    virtual void Changed();

    static const TPropertyTable<TNet>& Properties();

protected:
    // `idSequence` is the sequence of the item's class; empty for a class without one.
    TNet(TNetScenario& scenario, std::string_view idSequence);

    // NAME := prefix followed by the id.
    void NameByPrefix(std::string_view prefix);

    // A sequence value while the database is connected (-1 for a class without a sequence), otherwise
    // the next value of the scenario's own counter.
    static std::int32_t NewID(TNetScenario& scenario, std::string_view idSequence);

private:
    TNetScenario& scenario_;
    std::int32_t ID_;
    std::string NAME_;
};

// The NAME of the item; empty without one.
std::string NameOf(const TNet* item);

// The last id issued from the sequence while the database is connected, otherwise the scenario's
// highest id.
std::int32_t LastUsedID(const TNetScenario& scenario, std::string_view sequence);

} // namespace model
