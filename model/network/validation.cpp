#include "model/network/aqueductStructures.h"
#include "model/network/elementValidation.h"
#include "model/network/messageDialog.h"
#include "model/network/mvTSeries.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"

#include <algorithm>
#include <array>

// The checks of a whole scenario before a run, in the order the user reads their messages.
namespace model {

using platform::N_;

namespace {

// The leakage noise of a reservoir with leakage holds 10000 years for all hydrologic scenarios
// together.
constexpr std::int32_t kNoiseTableYears = 10000;

constexpr std::int32_t kLowestPriority = 8;

int yearOf(TDateTime date) {
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    return year;
}

bool validatePeriod(const TNetScenario& scenario, TMessageDialog& messages) {
    const auto error = [&messages](const char* text) {
        messages.Add(platform::tr(text), TMessageKind::Error);
        return false;
    };
    bool ok = true;
    if (tslib::DateTimeDiffSeconds(scenario.sim_start_date(), scenario.sim_end_date()) >= 0)
        ok = error(
            "Scenario: The starting date of the simulation should be earlier than the ending date. Check "
            "scenario options.");
    // Every step of a run is a month: its volumes, series and offsets are monthly.
    if (scenario.TimeStep() != TScenarioTimeStep::Month)
        ok = error("Scenario: The simulation time step should be Month. Check scenario options.");
    const auto& reservoirs = scenario.Reservoirs();
    const bool hasLeakage = std::any_of(reservoirs.begin(), reservoirs.end(),
                                        [](const TReservoir* reservoir) { return reservoir->hasLeakage(); });
    if (scenario.nr_hydr_scenarios() > kNoiseTableYears && hasLeakage)
        ok = error("Scenario: A network with reservoir leakage can be simulated for at most 10000 hydrologic "
                   "scenarios. Check scenario options.");
    return ok;
}

template <typename Element>
bool validateElements(const TListNet<Element>& elements, TMessageDialog& messages) {
    bool ok = true;
    for (Element* element : elements)
        ok &= element->Validate(messages);
    return ok;
}

// The number of the scenario's targets on the element, by category.
std::array<int, 10> targetCounts(const TNetScenario& scenario, const TNet* element) {
    std::array<int, 10> counts{};
    for (const TTarget* target : scenario.Targets())
        if (target->REF == element && static_cast<std::size_t>(target->CATEGORY) < counts.size())
            ++counts[static_cast<std::size_t>(target->CATEGORY)];
    return counts;
}

int countOf(const std::array<int, 10>& counts, TTargetCategory category) {
    return counts[static_cast<std::size_t>(category)];
}

// A turbine's required release divides by its energy coefficient.
bool hasPositiveEnergyCurve(const TTurbine& turbine) {
    return !turbine.psi_curve.empty() &&
           std::all_of(turbine.psi_curve.begin(), turbine.psi_curve.end(), [](const TDatedCurve& row) {
               return !row.VAL.empty() &&
                      std::all_of(row.VAL.begin(), row.VAL.end(), [](double v) { return v > 0; });
           });
}

bool validateTargetCombinations(const TNetScenario& scenario, TMessageDialog& messages) {
    using C = TTargetCategory;
    bool ok = true;
    for (const TAqueduct* aqueduct : scenario.Aqueducts()) {
        const auto n = targetCounts(scenario, aqueduct);
        const bool multiple = countOf(n, C::ConstFlow) >= 2 || countOf(n, C::MinFlow) >= 2 ||
                              countOf(n, C::MaxFlow) >= 2 ||
                              (countOf(n, C::MinFlow) >= 1 && countOf(n, C::ConstFlow) >= 1) ||
                              (countOf(n, C::MaxFlow) >= 1 && countOf(n, C::ConstFlow) >= 1);
        ok &= ErrorUnless(!multiple, messages,
                          "Aqueduct '%s': Multiple flow targets of the same category not allowed", *aqueduct);
    }
    for (const TReservoir* reservoir : scenario.Reservoirs()) {
        const auto n = targetCounts(scenario, reservoir);
        if (countOf(n, C::MinVolume) >= 2 || countOf(n, C::MaxVolume) >= 2)
            ok &= ErrorUnless(false, messages,
                              "Reservoir '%s': Multiple stage targets of the same category not allowed",
                              *reservoir);
        else if (countOf(n, C::NoSpill) >= 2)
            ok &= ErrorUnless(false, messages, "Reservoir '%s': Multiple spill targets not allowed",
                              *reservoir);
    }
    for (const TTurbine* turbine : scenario.Turbines()) {
        const int powerTargets = countOf(targetCounts(scenario, turbine), C::PowerGeneration);
        ok &= ErrorUnless(powerTargets < 2, messages,
                          "Turbine '%s': Multiple power generation targets not allowed", *turbine);
        ok &= ErrorUnless(
            powerTargets == 0 || hasPositiveEnergyCurve(*turbine), messages,
            "Turbine '%s': The power generation target needs positive values of the energy coefficient "
            "Psi",
            *turbine);
    }
    return ok;
}

struct VolumeTexts {
    const char* belowDeadVolume;
    const char* aboveCapacity;
};

constexpr VolumeTexts kMinimumVolumeTexts{
    "Reservoir '%s': The minimum volume target lies below the dead volume",
    "Reservoir '%s': The minimum volume target lies above the storage capacity"};
constexpr VolumeTexts kMaximumVolumeTexts{
    "Reservoir '%s': The maximum volume target lies below the dead volume",
    "Reservoir '%s': The maximum volume target lies above the storage capacity"};

// The first present value outside the reservoir's volumes gives the one message of the values.
bool scanVolumes(const std::vector<double>& values, const TReservoir& reservoir, const VolumeTexts& texts,
                 TMessageDialog& messages) {
    for (double value : values) {
        if (!HoldsValue(value))
            continue;
        if (value < reservoir.DeadVolume())
            return ErrorUnless(false, messages, texts.belowDeadVolume, reservoir);
        if (value > reservoir.Capacity())
            return ErrorUnless(false, messages, texts.aboveCapacity, reservoir);
    }
    return true;
}

bool validateVolumeTargets(const TNetScenario& scenario, TMessageDialog& messages) {
    bool ok = true;
    for (const TReservoir* reservoir : scenario.Reservoirs())
        for (const TTarget* target : scenario.Targets()) {
            if (target->REF != reservoir || (target->CATEGORY != TTargetCategory::MinVolume &&
                                             target->CATEGORY != TTargetCategory::MaxVolume))
                continue;
            const VolumeTexts& texts =
                target->CATEGORY == TTargetCategory::MinVolume ? kMinimumVolumeTexts : kMaximumVolumeTexts;
            if (target->USE_CONST_VAL) {
                const double value = target->CONST_DATA_VAL;
                ok &= ErrorUnless(!HoldsValue(value) || value >= reservoir->DeadVolume(), messages,
                                  texts.belowDeadVolume, *reservoir);
                ok &= ErrorUnless(!HoldsValue(value) || value <= reservoir->Capacity(), messages,
                                  texts.aboveCapacity, *reservoir);
                continue;
            }
            ok &= scanVolumes(target->PatternValues, *reservoir, texts, messages);
            for (const TRecPeriod& row : target->curve_target)
                ok &= scanVolumes(row.Values, *reservoir, texts, messages);
        }
    return ok;
}

// The texts of one input series of an element.
struct SeriesTexts {
    const char* missing; // a warning
    const char* sectionProblem;
    const char* startsLater;
    const char* endsEarlier;
    const char* tooFewSections;
    const char* notMonthly;
};

constexpr SeriesTexts kRunoffTexts{
    N_("Reservoir '%s': The time series for runoff is missing"),
    N_("Reservoir '%s' runoff: "),
    N_("Reservoir '%s': The simulation period starts before the start date of the runoff time series"),
    N_("Reservoir '%s': The simulation period ends after the end date of the runoff time series"),
    N_("Reservoir '%s': The number of loaded hydrologic scenarios for runoff is smaller than expected"),
    N_("Reservoir '%s': The time series for runoff should have a monthly time step"),
};
constexpr SeriesTexts kRainfallTexts{
    N_("Reservoir '%s': The time series for rainfall is missing"),
    N_("Reservoir '%s' rainfall: "),
    N_("Reservoir '%s': The simulation period starts before the start date of the rainfall time series"),
    N_("Reservoir '%s': The simulation period ends after the end date of the rainfall time series"),
    N_("Reservoir '%s': The number of loaded hydrologic scenarios for rainfall is smaller than expected"),
    N_("Reservoir '%s': The time series for rainfall should have a monthly time step"),
};
constexpr SeriesTexts kEvaporationTexts{
    N_("Reservoir '%s': The time series for evaporation is missing"),
    N_("Reservoir '%s' evaporation: "),
    N_("Reservoir '%s': The simulation period starts before the start date of the evaporation time series"),
    N_("Reservoir '%s': The simulation period ends after the end date of the evaporation time series"),
    N_("Reservoir '%s': The number of loaded hydrologic scenarios for evaporation is smaller than expected"),
    N_("Reservoir '%s': The time series for evaporation should have a monthly time step"),
};
constexpr SeriesTexts kInflowTexts{
    N_("Inflow '%s': Time series data are missing"),
    N_("Inflow '%s' time series: "),
    N_("Inflow '%s': The simulation period starts before the start date of the inflow time series"),
    N_("Inflow '%s': The simulation period ends after the end date of the inflow time series"),
    N_("Inflow '%s': The number of loaded hydrologic scenarios is smaller than expected"),
    N_("Inflow '%s': The time series should have a monthly time step"),
};

bool validateSeries(const TMvTSeries* series, const TNet& element, const SeriesTexts& texts,
                    TMessageDialog& messages) {
    if (!series) {
        AddItemMessage(messages, texts.missing, element, TMessageKind::Warning);
        return true;
    }
    bool ok = true;
    try {
        series->CheckSections(1);
    } catch (const platform::Exception& e) {
        messages.Add(platform::formatText(platform::tr(texts.sectionProblem), element.NAME()) + e.what(),
                     TMessageKind::Error);
        ok = false;
    }
    const auto& scenario = series->Scenario();
    // A series without records covers no part of the period.
    const bool hasRecords = series->SectionCount() > 0 && series->Sections(1).Count() > 0;
    const bool startsInTime = hasRecords && tslib::DateTimeDiffSeconds(series->Sections(1).First().Date(),
                                                                       scenario.sim_start_date()) <= 0;
    const bool endsInTime =
        hasRecords && tslib::DateTimeDiffSeconds(LastDayOfMonth(series->Sections(1).Last().Date()),
                                                 scenario.sim_end_date()) >= 0;
    ok &= ErrorUnless(startsInTime, messages, texts.startsLater, element);
    ok &= ErrorUnless(endsInTime, messages, texts.endsEarlier, element);
    ok &= ErrorUnless(series->SectionCount() >= scenario.nr_hydr_scenarios(), messages, texts.tooFewSections,
                      element);
    ok &= ErrorUnless(series->SectionCount() > 0 && series->TimeStep() == tslib::TTimeStep::Monthly, messages,
                      texts.notMonthly, element);
    return ok;
}

bool validateAllSeries(const TNetScenario& scenario, TMessageDialog& messages) {
    bool ok = true;
    for (const TReservoir* reservoir : scenario.Reservoirs()) {
        ok &= validateSeries(reservoir->runoff(), *reservoir, kRunoffTexts, messages);
        ok &= validateSeries(reservoir->rain(), *reservoir, kRainfallTexts, messages);
        ok &= validateSeries(reservoir->evaporation(), *reservoir, kEvaporationTexts, messages);
    }
    for (const TInflow* inflow : scenario.Inflows())
        ok &= validateSeries(inflow->TS(), *inflow, kInflowTexts, messages);
    return ok;
}

bool hasMissingValue(const std::vector<double>& values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return !HoldsValue(v); });
}

} // namespace

bool TTarget::Validate(TMessageDialog& messages) const {
    // A target opened without its element (its stored reference named none) has nothing to act on.
    bool ok = ErrorUnless(REF != nullptr, messages,
                          "Target '%s': The target is attached to no element of the network", *this);
    ok &= ErrorUnless(!(RETURN_NODE && !HoldsValue(RETURN_RATIO)), messages,
                      "Target '%s': The return ratio should have a real value between 0..1", *this);
    // The delivered share of the water is 1 minus the ratio, and a deficit divides by it.
    ok &= ErrorUnless(!HoldsValue(RETURN_RATIO) || RETURN_RATIO < 1, messages,
                      "Target '%s': The return ratio should be smaller than 1", *this);
    if (PRIORITY < 1 || PRIORITY > kLowestPriority) {
        messages.Add(platform::formatText(platform::tr("Target '%s': Invalid target priority [1..%s]"),
                                          NAME(), platform::formatInteger(kLowestPriority)),
                     TMessageKind::Error);
        ok = false;
    }
    ok &= ErrorUnless(!(USE_CONST_VAL && !HoldsValue(CONST_DATA_VAL)), messages,
                      "Target '%s': The target should have a real value", *this);
    if (!USE_CONST_VAL) {
        if (!PatternValues.empty() && hasMissingValue(PatternValues))
            AddItemMessage(
                messages,
                "Target '%s': Initial target values are missing. Initial target values are disregarded.",
                *this, TMessageKind::Warning);
        for (const TRecPeriod& row : curve_target) {
            if (row.YEAR == kMissingInteger)
                AddItemMessage(
                    messages, "Target '%s': Year of target values is missing. Target values are disregarded.",
                    *this, TMessageKind::Warning);
            else if (hasMissingValue(row.Values))
                messages.Add(
                    platform::formatText(platform::tr("Target '%s': Target values for year %s are missing. "
                                                      "Target values for this year are disregarded."),
                                         NAME(), platform::formatInteger(row.YEAR)),
                    TMessageKind::Warning);
        }
    }
    const int startYear = yearOf(Scenario().sim_start_date());
    // An empty row does not count as complete: the run skips it when it builds the step values, so a
    // target whose only row at the start is empty keeps the missing value -31111 in its first steps,
    // and the run would stop in its first step at the assertion that no bound of the step is negative.
    const bool validAtStart =
        USE_CONST_VAL
            ? HoldsValue(CONST_DATA_VAL)
            : IsComplete(PatternValues) ||
                  std::any_of(curve_target.begin(), curve_target.end(), [startYear](const TRecPeriod& row) {
                      return row.YEAR != kMissingInteger && row.YEAR <= startYear && IsComplete(row.Values);
                  });
    if (!validAtStart) {
        messages.Add(
            platform::formatText(platform::tr("Target '%s': There are no valid target values at simulation "
                                              "start (%s)"),
                                 NAME(), platform::formatInteger(startYear)),
            TMessageKind::Error);
        ok = false;
    }
    return ok;
}

bool TNetScenario::Validate(TMessageDialog& messages) const {
    messages.Clear();
    bool ok = validatePeriod(*this, messages);
    ok &= validateElements(Junctions(), messages);
    ok &= validateElements(WaterTreatmentPlants(), messages);
    ok &= validateElements(RiverNodes(), messages);
    ok &= validateElements(Aqueducts(), messages);
    ok &= validateElements(Rivers(), messages);
    ok &= validateElements(Pumps(), messages);
    ok &= validateElements(Turbines(), messages);
    ok &= validateElements(Reservoirs(), messages);
    ok &= validateElements(BoreholeGroups(), messages);
    ok &= validateElements(Inflows(), messages);
    for (const TTarget* target : Targets())
        ok &= target->Validate(messages);
    ok &= validateTargetCombinations(*this, messages);
    ok &= validateVolumeTargets(*this, messages);
    ok &= validateAllSeries(*this, messages);
    return ok;
}

} // namespace model
