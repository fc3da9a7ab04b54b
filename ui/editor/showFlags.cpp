#include "ui/editor/showFlags.h"

#include "ui/editor/childElements.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"

namespace ui {

namespace {

constexpr std::uint16_t kinds(std::initializer_list<TNetworkElementType> types) {
    std::uint16_t mask = 0;
    for (TNetworkElementType type : types)
        mask = static_cast<std::uint16_t>(mask | (1u << type));
    return mask;
}

constexpr std::uint16_t kJunctions = kinds({gnNode});
constexpr std::uint16_t kPlants = kinds({gnWaterTreatmentPlant});
constexpr std::uint16_t kRiverNodes = kinds({gnRiverNode});
constexpr std::uint16_t kReservoirs = kinds({gnReservoir});
constexpr std::uint16_t kPipes = kinds({gnPipe, gnPump, gnTurbine});
constexpr std::uint16_t kRivers = kinds({gnRiver});
constexpr std::uint16_t kBoreholes = kinds({gnBorehole});
constexpr std::uint16_t kInflows = kinds({gnInflow});
constexpr std::uint16_t kTargets = kinds({gnTarget});
constexpr std::uint16_t kEveryKind = 0x7FF;

void showName(TGraphicNetworkElement& e, bool v) {
    e.SetShowName(v);
}
void showFailure(TGraphicNetworkElement& e, bool v) {
    e.SetShowFailure(v);
}
void showTargetValue(TGraphicNetworkElement& e, bool v) {
    e.SetShowTargetValue(v);
}
void showTargetMissingVolume(TGraphicNetworkElement& e, bool v) {
    e.SetShowTargetMissingVolume(v);
}
void showConsumption(TGraphicNetworkElement& e, bool v) {
    static_cast<TConsumerNodeElement&>(e).SetShowConsumption(v);
}
void showDeadStorage(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicReservoir&>(e).SetShowDeadStorage(v);
}
void showTargetVolume(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicReservoir&>(e).SetShowTargetVolume(v);
}
void showMinMaxTargetVolumes(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicReservoir&>(e).SetShowMinMaxTargetVolumes(v);
}
void showPresentVolumeValue(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicReservoir&>(e).SetShowPresentVolumeValue(v);
}
void showTargetVolumeValue(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicReservoir&>(e).SetShowTargetVolumeValue(v);
}
void showDesignDischargeCapacity(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicPipe&>(e).SetShowDesignDischargeCapacity(v);
}
void showDischargeCapacityValue(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicPipe&>(e).SetShowDischargeCapacityValue(v);
}
void showPipeFlowValue(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicPipe&>(e).SetShowCurrentFlowValue(v);
}
void showRiverFlowValue(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicRiver&>(e).SetShowCurrentFlowValue(v);
}
void showLeakageValue(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicPipe&>(e).SetShowCurrentLeakageValue(v);
}
void showInfiltrationValue(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicRiver&>(e).SetShowCurrentInfiltrationValue(v);
}
void showDirection(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicPolylineElement&>(e).SetShowDirection(v);
}
void showMaxValue(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicInflowElement&>(e).SetShowMaxValue(v);
}
void showCurrentValue(TGraphicNetworkElement& e, bool v) {
    static_cast<TGraphicInflowElement&>(e).SetShowCurrentValue(v);
}

using F = TShowFlag;

constexpr std::array<ShowFlagRule, kShowFlagCount> kRules{{
    {F::ShowNodeName, "ShowNodeName", kJunctions, showName},
    {F::ShowNodeConsumption, "ShowNodeConsumption", kJunctions, showConsumption},
    {F::ShowNodeFailure, "ShowNodeFailure", kJunctions, showFailure},
    {F::ShowWaterTreatmentPlantName, "ShowWaterTreatmentPlantName", kPlants, showName},
    {F::ShowWaterTreatmentPlantFailure, "ShowWaterTreatmentPlantFailure", kPlants, showFailure},
    {F::ShowRiverNodeName, "ShowRiverNodeName", kRiverNodes, showName},
    {F::ShowRiverNodeConsumption, "ShowRiverNodeConsumption", kRiverNodes, showConsumption},
    {F::ShowRiverNodeFailure, "ShowRiverNodeFailure", kRiverNodes, showFailure},
    {F::ShowReservoirName, "ShowReservoirName", kReservoirs, showName},
    {F::ShowDeadStorage, "ShowDeadStorage", kReservoirs, showDeadStorage},
    {F::ShowTargetVolume, "ShowTargetVolume", kReservoirs, showTargetVolume},
    {F::ShowTargetValue, "ShowTargetValue", kEveryKind, showTargetValue},
    {F::ShowTargetMissingVolume, "ShowTargetMissingVolume", kEveryKind, showTargetMissingVolume},
    {F::ShowMinMaxTargetVolumes, "ShowMinMaxTargetVolumes", kReservoirs, showMinMaxTargetVolumes},
    {F::ShowPresentVolumeValue, "ShowPresentVolumeValue", kReservoirs, showPresentVolumeValue},
    {F::ShowTargetVolumeValue, "ShowTargetVolumeValue", kReservoirs, showTargetVolumeValue},
    {F::ShowReservoirFailure, "ShowReservoirFailure", kReservoirs, showFailure},
    {F::ShowPumpDesignDichargeCapacity, "ShowPumpDesignDichargeCapacity", kinds({gnPump}),
     showDesignDischargeCapacity},
    {F::ShowTurbineDesignDichargeCapacity, "ShowTurbineDesignDichargeCapacity", kinds({gnTurbine}),
     showDesignDischargeCapacity},
    {F::ShowPipeDesignDichargeCapacity, "ShowPipeDesignDichargeCapacity", kinds({gnPipe}),
     showDesignDischargeCapacity},
    {F::ShowPipeName, "ShowPipeName", kPipes, showName},
    {F::ShowRiverName, "ShowRiverName", kRivers, showName},
    {F::ShowDischargeCapacityValue, "ShowDischargeCapacityValue", kPipes, showDischargeCapacityValue},
    {F::ShowCurrentFlowValue, "ShowCurrentFlowValue", kPipes, showPipeFlowValue},
    {F::ShowRiverCurrentFlowValue, "ShowRiverCurrentFlowValue", kRivers, showRiverFlowValue},
    {F::ShowCurrentLeakageValue, "ShowCurrentLeakageValue", kPipes, showLeakageValue},
    {F::ShowCurrentInfiltrationValue, "ShowCurrentInfiltrationValue", kRivers, showInfiltrationValue},
    {F::ShowPipeFailure, "ShowPipeFailure", kPipes, showFailure},
    {F::ShowRiverFailure, "ShowRiverFailure", kRivers, showFailure},
    {F::ShowPipeDirection, "ShowPipeDirection", kPipes, showDirection},
    {F::ShowRiverDirection, "ShowRiverDirection", kRivers, showDirection},
    {F::ShowBoreholeName, "ShowBoreholeName", kBoreholes, showName},
    {F::ShowInflowName, "ShowInflowName", kInflows, showName},
    {F::ShowTargetName, "ShowTargetName", kTargets, showName},
    {F::ShowMaxPumpValue, "ShowMaxPumpValue", kBoreholes, showMaxValue},
    {F::ShowCurrentPumpValue, "ShowCurrentPumpValue", kBoreholes, showCurrentValue},
    {F::ShowBoreholeFailure, "ShowBoreholeFailure", kBoreholes, showFailure},
    {F::ShowNodeTargetValue, "ShowNodeTargetValue", kJunctions, showTargetValue},
    {F::ShowNodeTargetMissingVolume, "ShowNodeTargetMissingVolume", kJunctions, showTargetMissingVolume},
    {F::ShowRiverNodeTargetValue, "ShowRiverNodeTargetValue", kRiverNodes, showTargetValue},
    {F::ShowRiverNodeTargetMissingVolume, "ShowRiverNodeTargetMissingVolume", kRiverNodes,
     showTargetMissingVolume},
    {F::ShowReservoirTargetValue, "ShowReservoirTargetValue", kReservoirs, showTargetValue},
    {F::ShowReservoirTargetMissingVolume, "ShowReservoirTargetMissingVolume", kReservoirs,
     showTargetMissingVolume},
    {F::ShowPipeTargetValue, "ShowPipeTargetValue", kPipes, showTargetValue},
    {F::ShowRiverTargetValue, "ShowRiverTargetValue", kRivers, showTargetValue},
    {F::ShowPipeTargetMissingVolume, "ShowPipeTargetMissingVolume", kPipes, showTargetMissingVolume},
    {F::ShowRiverTargetMissingVolume, "ShowRiverTargetMissingVolume", kRivers, showTargetMissingVolume},
    {F::ShowBoreholeTargetValue, "ShowBoreholeTargetValue", kBoreholes, showTargetValue},
    {F::ShowBoreholeTargetMissingVolume, "ShowBoreholeTargetMissingVolume", kBoreholes,
     showTargetMissingVolume},
}};

// The table is indexed by the enumeration.
constexpr bool tableFollowsTheEnumeration() {
    for (std::size_t i = 0; i < kRules.size(); ++i)
        if (static_cast<std::size_t>(kRules[i].flag) != i)
            return false;
    return true;
}
static_assert(tableFollowsTheEnumeration());

} // namespace

const std::array<ShowFlagRule, kShowFlagCount>& showFlagRules() {
    return kRules;
}

const ShowFlagRule& showFlagRule(TShowFlag flag) {
    return kRules[static_cast<std::size_t>(flag)];
}

} // namespace ui
