#include "model/network/reservoir.h"

#include "model/network/interpolation.h"
#include "model/network/mvTSeries.h"
#include "model/network/netScenario.h"
#include "model/network/target.h"
#include "platform/catalogue.h"
#include "platform/exception.h"

#include <algorithm>

namespace model {

TReservoir::TReservoir(TNetScenario& scenario) : TNode(scenario) {
    NameByPrefix("Res");
    reservoir_leakage.resize(static_cast<std::size_t>(scenario.StepsPerYear()));
    scenario.Reservoirs().Add(this);
    scenario.UpdateStorageTotals();
}

TReservoir::~TReservoir() {
    auto& scenario = Scenario();
    FreeSeriesOf(*this);
    scenario.Cleanups().GoingAway<TNet>(*this);
    scenario.Reservoirs().Remove(this);
    // The totals must not keep the volumes of a freed reservoir.
    scenario.UpdateStorageTotals();
}

void TReservoir::SetRunoffTS(TMvTSeries* series) {
    AssignSeries(runoff_, series, *this);
}

void TReservoir::SetRainTS(TMvTSeries* series) {
    AssignSeries(rain_, series, *this);
}

void TReservoir::SetEvaporationTS(TMvTSeries* series) {
    AssignSeries(evaporation_, series, *this);
}

void TReservoir::SetRunoffHistTS(TMvTSeries* series) {
    AssignSeries(runoffHist_, series, *this);
}

void TReservoir::SetRainHistTS(TMvTSeries* series) {
    AssignSeries(rainHist_, series, *this);
}

void TReservoir::SetEvaporationHistTS(TMvTSeries* series) {
    AssignSeries(evaporationHist_, series, *this);
}

void TReservoir::SetMIN_LEVEL(double level) {
    minLevel_ = level;
    SetDeadVolume(LevelToVolume(level));
}

void TReservoir::SetDeadVolume(double volume) {
    deadVolume_ = volume;
    UpdateUsefulStorage();
}

void TReservoir::SetMAX_LEVEL(double level) {
    maxLevel_ = level;
    capacity_ = LevelToVolume(level);
    UpdateUsefulStorage();
}

void TReservoir::UpdateUsefulStorage() {
    usefulStorage_ = std::max(capacity_ - deadVolume_, 0.0);
    Scenario().UpdateStorageTotals();
}

void TReservoir::SetINIT_LEVEL(double level) {
    initLevel_ = level;
    initVolume_ = LevelToVolume(level);
}

double TReservoir::LevelToVolume(double level) const {
    return LookUp(reservoir_hsvb.H, reservoir_hsvb.V, true, level);
}

double TReservoir::VolumeToLevel(double volume) const {
    return LookUp(reservoir_hsvb.V, reservoir_hsvb.H, true, volume);
}

double TReservoir::VolumeToSurface(double volume) const {
    return LookUp(reservoir_hsvb.V, reservoir_hsvb.S, true, volume);
}

bool TReservoir::FindVolumeTarget(TTargetCategory category, int step, double& value) const {
    for (const TTarget* target : Scenario().Targets())
        if (target->CATEGORY == category && target->REF == this) {
            if (step < 0 || static_cast<std::size_t>(step) >= target->StepValues.size())
                throw platform::ERangeError();
            value = target->StepValues[static_cast<std::size_t>(step)];
            return true;
        }
    return false;
}

bool TReservoir::GetMinVolumeTarget(int step, double& value) const {
    if (!FindVolumeTarget(TTargetCategory::MinVolume, step, value))
        return false;
    value = std::min(capacity_, std::max(deadVolume_, value));
    return true;
}

bool TReservoir::GetMaxVolumeTarget(int step, double& value) const {
    if (!FindVolumeTarget(TTargetCategory::MaxVolume, step, value))
        return false;
    value = std::max(deadVolume_, std::min(capacity_, value));
    return true;
}

bool TReservoir::hasLeakage() const {
    return std::any_of(reservoir_leakage.begin(), reservoir_leakage.end(), [](const TLeakageRow& row) {
        return row.a != 0 || row.b != 0 || row.c != 0 || row.d != 0 || row.sigma != 0;
    });
}

std::string TReservoir::SpillNode() const {
    return SPILL_NODE ? SPILL_NODE->NAME() : platform::tr("none");
}

const TPropertyTable<TReservoir>& TReservoir::Properties() {
    static const auto table = [] {
        auto properties = InheritProperties<TReservoir>(TNode::Properties());
        const auto level = [](std::string_view name, double (TReservoir::*get)() const,
                              void (TReservoir::*set)(double)) {
            return TPropertyDescriptor<TReservoir>{
                name, TPropertyKind::Float,
                [get](const TReservoir& reservoir) -> TPropertyValue { return (reservoir.*get)(); },
                [set](TReservoir& reservoir, const TPropertyValue& value) {
                    (reservoir.*set)(PropertyAsFloat(value));
                }};
        };
        properties.push_back(FloatField("SUBCAREA", &TReservoir::SUBCAREA));
        properties.push_back(level("MIN_LEVEL", &TReservoir::MIN_LEVEL, &TReservoir::SetMIN_LEVEL));
        properties.push_back(level("MAX_LEVEL", &TReservoir::MAX_LEVEL, &TReservoir::SetMAX_LEVEL));
        properties.push_back(level("INIT_LEVEL", &TReservoir::INIT_LEVEL, &TReservoir::SetINIT_LEVEL));
        properties.push_back(ReadOnlyBoolean<TReservoir>("hasLeakage", std::mem_fn(&TReservoir::hasLeakage)));
        properties.push_back(ReadOnlyString<TReservoir>("SpillNode", std::mem_fn(&TReservoir::SpillNode)));
        properties.push_back(
            ReadOnlyBoolean<TReservoir>("hasRunoffTS", std::mem_fn(&TReservoir::hasRunoffTS)));
        properties.push_back(ReadOnlyBoolean<TReservoir>("hasRainTS", std::mem_fn(&TReservoir::hasRainTS)));
        properties.push_back(
            ReadOnlyBoolean<TReservoir>("hasEvaporationTS", std::mem_fn(&TReservoir::hasEvaporationTS)));
        return properties;
    }();
    return table;
}

} // namespace model
