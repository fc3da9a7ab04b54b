#pragma once

#include "tslib/dates.h"

#include <cstdint>

// Values and codes shared by the whole network model.
namespace model {

// A model field "holds a value" when it is not exactly this.
inline constexpr double kMissingValue = -31111.0;
inline constexpr std::int32_t kMissingInteger = -31111;

inline bool HoldsValue(double value) {
    return value != kMissingValue;
}

using tslib::TDateTime;

enum class TScenarioTimeStep : std::uint8_t { Year = 0, Month = 1, Day = 2 };

enum class TTargetCategory : std::uint8_t {
    Irrigation = 1,
    WaterSupply = 2,
    MinFlow = 3,
    MaxFlow = 4,
    ConstFlow = 5,
    MinVolume = 6,
    MaxVolume = 7,
    NoSpill = 8,
    PowerGeneration = 9,
};

enum class TMessageKind : std::uint8_t { Information = 0, Warning = 1, Error = 2 };

// What the program is doing with an open scenario; the main window enables its commands by it.
enum class TSystemState : std::uint8_t {
    Idle = 0,
    Loading = 1,
    Saving = 2,
    Simulating = 3,
    Optimising = 4,
    Aborting = 5,
    Animating = 6,
};

// How a running calculation proceeds: on, held, or one step and then held.
enum class THoldState : std::uint8_t { Run = 0, Hold = 1, SingleStep = 2 };

// Operating rule of a reservoir: 1 parametric; any other value (2) the target-volume rule. A plain byte,
// so that any stored value is kept as it came.
using TReservoirRuleType = std::uint8_t;
inline constexpr TReservoirRuleType kParametricRule = 1;
inline constexpr TReservoirRuleType kTargetVolumeRule = 2;

} // namespace model
