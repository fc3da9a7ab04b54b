#pragma once

#include <array>
#include <cstdint>

namespace ui {

class TGraphicNetworkElement;

// What the elements of a canvas show, in the order the canvas publishes them. All are on at first.
enum class TShowFlag : std::uint8_t {
    ShowNodeName,
    ShowNodeConsumption,
    ShowNodeFailure,
    ShowWaterTreatmentPlantName,
    ShowWaterTreatmentPlantFailure,
    ShowRiverNodeName,
    ShowRiverNodeConsumption,
    ShowRiverNodeFailure,
    ShowReservoirName,
    ShowDeadStorage,
    ShowTargetVolume,
    ShowTargetValue,
    ShowTargetMissingVolume,
    ShowMinMaxTargetVolumes,
    ShowPresentVolumeValue,
    ShowTargetVolumeValue,
    ShowReservoirFailure,
    ShowPumpDesignDichargeCapacity,
    ShowTurbineDesignDichargeCapacity,
    ShowPipeDesignDichargeCapacity,
    ShowPipeName,
    ShowRiverName,
    ShowDischargeCapacityValue,
    ShowCurrentFlowValue,
    ShowRiverCurrentFlowValue,
    ShowCurrentLeakageValue,
    ShowCurrentInfiltrationValue,
    ShowPipeFailure,
    ShowRiverFailure,
    ShowPipeDirection,
    ShowRiverDirection,
    ShowBoreholeName,
    ShowInflowName,
    ShowTargetName,
    ShowMaxPumpValue,
    ShowCurrentPumpValue,
    ShowBoreholeFailure,
    ShowNodeTargetValue,
    ShowNodeTargetMissingVolume,
    ShowRiverNodeTargetValue,
    ShowRiverNodeTargetMissingVolume,
    ShowReservoirTargetValue,
    ShowReservoirTargetMissingVolume,
    ShowPipeTargetValue,
    ShowRiverTargetValue,
    ShowPipeTargetMissingVolume,
    ShowRiverTargetMissingVolume,
    ShowBoreholeTargetValue,
    ShowBoreholeTargetMissingVolume,
};

inline constexpr std::size_t kShowFlagCount = 49;

// A flag's published name, the element kinds it reaches (a bit per TNetworkElementType) and what it
// does to each of them.
struct ShowFlagRule {
    TShowFlag flag;
    const char* name;
    std::uint16_t kinds;
    void (*apply)(TGraphicNetworkElement& element, bool value);
};

const std::array<ShowFlagRule, kShowFlagCount>& showFlagRules();
const ShowFlagRule& showFlagRule(TShowFlag flag);

} // namespace ui
