#include "model/network/target.h"

#include "model/network/aqueductStructures.h"
#include "model/network/gentity.h"
#include "model/network/messageDialog.h"
#include "model/network/modelErrors.h"
#include "model/network/modelUtils.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/textFormat.h"

#include <algorithm>

namespace model {

namespace {

template <typename T> TGentity* findIn(const TListNet<T>& list, std::int32_t id) {
    T* item = nullptr;
    list.FindByID(id, item);
    return item;
}

template <typename T> const T& entry(const std::vector<T>& values, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size())
        throw platform::ERangeError();
    return values[static_cast<std::size_t>(index)];
}

} // namespace

bool IsComplete(const std::vector<double>& values) {
    return !values.empty() &&
           std::none_of(values.begin(), values.end(), [](double v) { return !HoldsValue(v); });
}

TTarget::TTarget(TNetScenario& scenario) : TNet(scenario, kGentitiesSequence) {
    NameByPrefix("T");
    scenario.Targets().Add(this);
}

TTarget::~TTarget() {
    auto& scenario = Scenario();
    scenario.Cleanups().GoingAway<TNet>(*this);
    scenario.Targets().Remove(this);
}

void TTarget::ConnectReference(std::int32_t id, TMessageDialog& warnings) {
    const TNetScenario& scenario = Scenario();
    switch (static_cast<int>(CATEGORY)) {
    case 1:
    case 2:
        REF = findIn(scenario.Nodes(), id);
        break;
    case 3:
    case 4:
    case 5:
        REF = findIn(scenario.Conduits(), id);
        break;
    case 6:
    case 7:
    case 8:
        REF = findIn(scenario.Reservoirs(), id);
        break;
    case 9:
        REF = findIn(scenario.Turbines(), id);
        break;
    default:
        REF = nullptr;
    }
    if (!REF)
        warnings.Add(
            platform::formatText(
                platform::tr("Target '%s': it was opened without the element it refers to (id %d): no "
                             "element of the scenario with that id can carry a target of its category"),
                NAME(), id),
            TMessageKind::Warning);
}

std::string TTarget::Reference() const {
    return NameOf(REF);
}

std::string TTarget::CategoryName() const {
    return TargetCategoryName(static_cast<std::uint8_t>(CATEGORY));
}

std::string TTarget::ReturnNode() const {
    return RETURN_NODE ? RETURN_NODE->NAME() : platform::tr("none");
}

void TTarget::BuildStepValues() {
    const auto& scenario = Scenario();
    const std::int64_t steps = scenario.NrSteps();
    const std::int64_t stepsPerYear = scenario.StepsPerYear();
    int startYear = 0, startMonth = 0, startDay = 0;
    tslib::DecodeDate(scenario.sim_start_date(), startYear, startMonth, startDay);

    const bool isVolumeTarget =
        CATEGORY == TTargetCategory::MinVolume || CATEGORY == TTargetCategory::MaxVolume;
    const auto limited = [this, isVolumeTarget](double value) {
        if (!isVolumeTarget)
            return value;
        const auto* reservoir = dynamic_cast<const TReservoir*>(REF);
        if (!reservoir)
            throw EInvalidCast();
        return std::min(std::max(value, reservoir->DeadVolume()), reservoir->Capacity());
    };

    StepValues.assign(static_cast<std::size_t>(steps), kMissingValue);
    if (USE_CONST_VAL) {
        if (!StepValues.empty())
            std::fill(StepValues.begin(), StepValues.end(), limited(CONST_DATA_VAL));
        return;
    }
    if (IsComplete(PatternValues))
        for (std::size_t j = 0; j < StepValues.size(); ++j)
            StepValues[j] = limited(PatternValues[j % PatternValues.size()]);
    for (const auto& row : curve_target) {
        if (row.YEAR == kMissingInteger || !IsComplete(row.Values))
            continue;
        // The row's pattern stays aligned with the first step of the period.
        for (std::size_t j = 0; j < StepValues.size(); ++j)
            if (startYear + static_cast<std::int64_t>(j) / stepsPerYear >= row.YEAR)
                StepValues[j] = limited(row.Values[j % row.Values.size()]);
    }
}

double TTarget::AverageAnnualFailureProbability() const {
    const double pairs = static_cast<double>(Scenario().NrYears()) * Scenario().nr_hydr_scenarios();
    return pairs > 0 ? FailedYearCount / pairs : 0;
}

double TTarget::MaxAnnualFailureProbability() const {
    const double hydroScenarios = Scenario().nr_hydr_scenarios();
    double result = 0;
    if (hydroScenarios > 0)
        for (std::int64_t year = 0; year < Scenario().NrYears(); ++year)
            result = std::max(result, entry(YearFailures, year) / hydroScenarios);
    return result;
}

double TTarget::AverageAnnualDeficit() const {
    const double hydroScenarios = Scenario().nr_hydr_scenarios();
    const std::int64_t years = Scenario().NrYears();
    if (hydroScenarios <= 0 || years <= 0)
        return 0;
    double sum = 0;
    for (std::int64_t year = 0; year < years; ++year)
        sum += entry(YearDeficits, year) / hydroScenarios;
    return sum / static_cast<double>(years);
}

double TTarget::MaxAnnualDeficit() const {
    const double hydroScenarios = Scenario().nr_hydr_scenarios();
    double result = 0;
    if (hydroScenarios > 0)
        for (std::int64_t year = 0; year < Scenario().NrYears(); ++year)
            result = std::max(result, entry(YearDeficits, year) / hydroScenarios);
    return result;
}

double TTarget::MaxStepFailureProbability() const {
    const double hydroScenarios = Scenario().nr_hydr_scenarios();
    double result = 0;
    if (hydroScenarios > 0)
        for (std::int64_t year = 0; year < Scenario().NrYears(); ++year)
            for (std::int64_t step = 0; step < Scenario().StepsPerYear(); ++step)
                result = std::max(result, entry(entry(StepFailures, year), step) / hydroScenarios);
    return result;
}

double TTarget::MaxMonthlyDeficitPerFailure() const {
    double result = 0;
    for (std::int64_t year = 0; year < Scenario().NrYears(); ++year)
        for (std::int64_t step = 0; step < Scenario().StepsPerYear(); ++step) {
            const std::int32_t failures = entry(entry(StepFailures, year), step);
            if (failures > 0)
                result = std::max(result, entry(entry(StepDeficits, year), step) / failures);
        }
    return result;
}

const TPropertyTable<TTarget>& TTarget::Properties() {
    static const auto table = [] {
        auto properties = InheritProperties<TTarget>(TNet::Properties());
        properties.push_back(ReadOnlyString<TTarget>("Reference", std::mem_fn(&TTarget::Reference)));
        properties.push_back(ReadOnlyString<TTarget>("CategoryName", std::mem_fn(&TTarget::CategoryName)));
        properties.push_back(IntegerField("PRIORITY", &TTarget::PRIORITY));
        properties.push_back(ReadOnlyString<TTarget>("ReturnNode", std::mem_fn(&TTarget::ReturnNode)));
        properties.push_back(FloatField("RETURN_RATIO", &TTarget::RETURN_RATIO));
        return properties;
    }();
    return table;
}

} // namespace model
