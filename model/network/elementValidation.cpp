#include "model/network/elementValidation.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/messageDialog.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"

#include <algorithm>

namespace model {

namespace {

bool isNonNegative(double value) {
    return value >= 0;
}

bool isFraction(double value) {
    return value >= 0 && value <= 1;
}

// A conduit's flow bounds are divided by 1 minus its leakage coefficient.
bool isLeakageFraction(double value) {
    return value < 1;
}

// A curve table gives a capacity only through its points: curves without one are no data.
bool holdsAPoint(const std::vector<TDatedCurve>& table) {
    return std::any_of(table.begin(), table.end(),
                       [](const TDatedCurve& curve) { return !curve.HEAD.empty() && !curve.VAL.empty(); });
}

bool leakageRowComplete(const TLeakageRow& row) {
    return HoldsValue(row.a) && HoldsValue(row.b) && HoldsValue(row.c) && HoldsValue(row.d) &&
           HoldsValue(row.sigma);
}

} // namespace

void AddItemMessage(TMessageDialog& messages, std::string_view text, const TNet& item, TMessageKind kind) {
    messages.Add(platform::formatText(platform::tr(text), item.NAME()), kind);
}

bool ErrorUnless(bool passed, TMessageDialog& messages, std::string_view text, const TNet& item) {
    if (!passed)
        AddItemMessage(messages, text, item, TMessageKind::Error);
    return passed;
}

bool ValidateReservoirLevelsPresent(const TReservoir& reservoir, TMessageDialog& messages) {
    bool ok = ErrorUnless(HoldsValue(reservoir.MAX_LEVEL()), messages,
                          "Reservoir '%s': The spill level should have a real value", reservoir);
    ok &= ErrorUnless(HoldsValue(reservoir.INIT_LEVEL()), messages,
                      "Reservoir '%s': The initial level should have a real value", reservoir);
    ok &= ErrorUnless(HoldsValue(reservoir.MIN_LEVEL()), messages,
                      "Reservoir '%s': The intake level should have a real value", reservoir);
    return ok;
}

bool ValidateReservoirLevelOrderAndCurve(const TReservoir& reservoir, TMessageDialog& messages) {
    const double spill = reservoir.MAX_LEVEL();
    const double initial = reservoir.INIT_LEVEL();
    const double intake = reservoir.MIN_LEVEL();
    bool ok =
        ErrorUnless(!(HoldsValue(spill) && HoldsValue(initial) && spill < initial), messages,
                    "Reservoir '%s': The spill level should be greater than the initial level", reservoir);
    ok &= ErrorUnless(!(HoldsValue(initial) && HoldsValue(intake) && initial < intake), messages,
                      "Reservoir '%s': The initial level should be greater than the intake level", reservoir);
    const auto& curve = reservoir.reservoir_hsvb;
    ok &= ErrorUnless(std::min({curve.H.size(), curve.S.size(), curve.V.size()}) >= 3, messages,
                      "Reservoir '%s': The L-V-S-curves should be defined by at least three records",
                      reservoir);
    return ok;
}

bool TRiverNode::Validate(TMessageDialog& messages) {
    const bool ok = TNode::Validate(messages);
    const auto& scenario = Scenario();
    const auto& rivers = scenario.Rivers();
    const bool hasDownstreamRiver = std::any_of(
        rivers.begin(), rivers.end(), [this](const TRiver* river) { return river->NODE_UP == this; });
    if (!IsSinkNode() && scenario.actual_discharge_capacity && !hasDownstreamRiver)
        AddItemMessage(messages,
                       "River node '%s': There is no downstream river segment. Downstream conduits must have "
                       "enough discharge capacity",
                       *this, TMessageKind::Warning);
    return ok;
}

bool TReservoir::Validate(TMessageDialog& messages) {
    const bool inherited = TNode::Validate(messages);
    bool ok = ValidateReservoirLevelsPresent(*this, messages);
    ok &= ErrorUnless(isNonNegative(SUBCAREA), messages,
                      "Reservoir '%s': The catchment area should have a positive real value", *this);
    ok &= ValidateReservoirLevelOrderAndCurve(*this, messages);
    const bool leakageComplete =
        reservoir_leakage.size() == static_cast<std::size_t>(Scenario().StepsPerYear()) &&
        std::all_of(reservoir_leakage.begin(), reservoir_leakage.end(), leakageRowComplete);
    ok &= ErrorUnless(leakageComplete, messages,
                      "Reservoir '%s': The leakage coefficients should have a real value", *this);
    if (ok)
        ok = ValidateRules(messages);
    return inherited && ok;
}

bool TReservoir::ValidateRules(TMessageDialog& messages) const {
    const auto& scenario = Scenario();
    const std::int32_t seasons = scenario.seasons;
    const std::size_t checked = static_cast<std::size_t>(std::clamp(seasons, 0, 2));
    if (OPER_RULE_TYPE == kParametricRule) {
        if (seasons > 2)
            return ErrorUnless(
                false, messages,
                "Reservoir '%s': The parametric operating rule needs positive real values for all "
                "seasons",
                *this);
        for (std::size_t k = 0; k < checked; ++k) {
            if (scenario.calc_a_and_b_coeff && !isNonNegative(SeasonParameters[k].A))
                return ErrorUnless(false, messages,
                                   "Reservoir '%s': The parameter A should have a positive real value",
                                   *this);
            if (!isNonNegative(SeasonParameters[k].B))
                return ErrorUnless(false, messages,
                                   "Reservoir '%s': The parameter B should have a positive real value",
                                   *this);
        }
        return true;
    }
    if (seasons > 2)
        return ErrorUnless(
            false, messages,
            "Reservoir '%s': The target volume rule needs positive real values for all seasons", *this);
    for (std::size_t k = 0; k < checked; ++k)
        if (!isNonNegative(TargetVolumes[k]))
            return ErrorUnless(false, messages,
                               "Reservoir '%s': The target volume should have a positive real value", *this);
    return true;
}

bool TBoreholeGroup::Validate(TMessageDialog& messages) {
    bool ok = TGPoint::Validate(messages);
    ok &= ErrorUnless(isNonNegative(SPEC_ENERGY), messages,
                      "BHGroup '%s': The specific energy should have a positive real value", *this);
    ok &= ErrorUnless(isFraction(THRESHOLD_UP), messages,
                      "BHGroup '%s': The upper threshold should have a real value between 0..1", *this);
    ok &= ErrorUnless(isFraction(THRESHOLD_LO), messages,
                      "BHGroup '%s': The lower threshold should have a real value between 0..1", *this);
    ok &= ErrorUnless(
        !HoldsValue(THRESHOLD_LO) || !HoldsValue(THRESHOLD_UP) || THRESHOLD_LO < THRESHOLD_UP, messages,
        "BHGroup '%s': The value of the upper threshold should be greater than the value of the lower "
        "threshold",
        *this);
    ok &= ErrorUnless(isNonNegative(PUMP_CAPACITY), messages,
                      "BHGroup '%s': The maximum discharge should have a positive real value", *this);
    ok &= ErrorUnless(isNonNegative(UNIT_PUMP_COST), messages,
                      "BHGroup '%s': The cost per energy unit should have a positive real value", *this);
    ok &= ErrorUnless(HoldsValue(ACTIVATION_COST), messages,
                      "BHGroup '%s': The activation cost should have a positive real value", *this);
    return ok;
}

bool TConduit::Validate(TMessageDialog& messages) {
    bool ok = TGLine::Validate(messages);
    ok &= ErrorUnless(HoldsValue(INLETLEVEL), messages, "Conduit '%s': Inlet level should have a real value",
                      *this);
    const bool outletFollowsReservoir = OUTLET_VAR && dynamic_cast<const TReservoir*>(NODE_DOWN);
    ok &= ErrorUnless(outletFollowsReservoir || HoldsValue(OUTLETLEVEL), messages,
                      "Conduit '%s': Outlet level should have a real value", *this);
    return ok;
}

bool TRiver::Validate(TMessageDialog& messages) {
    bool ok = TConduit::Validate(messages);
    ok &= ErrorUnless(isLeakageFraction(LeakageCoefficient), messages,
                      "River '%s': The leakage coefficient should be smaller than 1", *this);
    return ok;
}

bool TAqueductStructure::Validate(TMessageDialog& messages) {
    bool ok = TConduit::Validate(messages);
    // A coefficient outside 0..1 would give a negative capacity.
    ok &= ErrorUnless(
        isFraction(DECREASE_COEFF), messages,
        "Aqueduct '%s': Discharge capacity reduction coefficient should have a real value between 0..1",
        *this);
    ok &= ErrorUnless(!Scenario().actual_discharge_capacity || holdsAPoint(discharge_capacity), messages,
                      "Aqueduct '%s': Discharge capacity should have a positive real value", *this);
    ok &= ErrorUnless(HoldsValue(ACTIVATION_COST), messages,
                      "Aqueduct '%s': The activation cost should have a positive real value", *this);
    return ok;
}

bool TAqueduct::Validate(TMessageDialog& messages) {
    bool ok = TAqueductStructure::Validate(messages);
    ok &= ErrorUnless(HoldsValue(UNIT_WATER_COST), messages,
                      "Aqueduct '%s': The water transportation cost should have a real value", *this);
    ok &= ErrorUnless(std::all_of(leakage_conduit.begin(), leakage_conduit.end(),
                                  [](const TLeakageRecord& row) { return isLeakageFraction(row.VAL); }),
                      messages, "Aqueduct '%s': The leakage coefficients should be smaller than 1", *this);
    return ok;
}

bool TETrans::Validate(TMessageDialog& messages) {
    bool ok = TAqueductStructure::Validate(messages);
    if (psi_curve.empty())
        AddItemMessage(messages, "Energy Trans. '%s': The energy coefficient Psi is missing", *this,
                       TMessageKind::Warning);
    // The first curve serves every step before the first dated one; empty, those steps would run with a
    // coefficient of 0. The form refuses it too.
    ok &= ErrorUnless(psi_curve.size() < 2 || !psi_curve.front().VAL.empty(), messages,
                      "Energy Trans. '%s': The initial energy curve should have at least one value", *this);
    return ok;
}

bool TPump::Validate(TMessageDialog& messages) {
    bool ok = TETrans::Validate(messages);
    ok &= ErrorUnless(HoldsValue(UNIT_PUMP_COST), messages,
                      "Pump '%s': The cost per energy unit of the pump should have a positive real value",
                      *this);
    return ok;
}

bool TTurbine::Validate(TMessageDialog& messages) {
    bool ok = TETrans::Validate(messages);
    ok &= ErrorUnless(HoldsValue(INST_CAPACITY), messages,
                      "Turbine '%s': The installed capacity of the turbine should have a positive real value",
                      *this);
    ok &= ErrorUnless(
        UNITS != kMissingInteger, messages,
        "Turbine '%s': The number of installed units of the turbine should have a positive integer value",
        *this);
    ok &= ErrorUnless(HoldsValue(PARAM_E), messages,
                      "Turbine '%s': The parameter E of the turbine should have a real value", *this);
    ok &= ErrorUnless(
        HoldsValue(FIRM_PROFIT), messages,
        "Turbine '%s': The profit from firm energy production per energy unit should have a positive "
        "real value",
        *this);
    ok &=
        ErrorUnless(HoldsValue(SECOND_PROFIT), messages,
                    "Turbine '%s': The profit from secondary energy production per energy unit should have a "
                    "positive real value",
                    *this);
    return ok;
}

} // namespace model
