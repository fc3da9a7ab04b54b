#pragma once

#include <cstdint>

namespace ui {

// The kind of a drawn element. Kinds 0-3 are nodes, 4-7 lines, 8-10 children hanging on another element.
enum TNetworkElementType : std::uint8_t {
    gnNode = 0,
    gnWaterTreatmentPlant = 1,
    gnRiverNode = 2,
    gnReservoir = 3,
    gnPipe = 4,
    gnPump = 5,
    gnTurbine = 6,
    gnRiver = 7,
    gnBorehole = 8,
    gnInflow = 9,
    gnTarget = 10,
};

constexpr bool isNodeType(TNetworkElementType type) {
    return type <= gnReservoir;
}
constexpr bool isLineType(TNetworkElementType type) {
    return type >= gnPipe && type <= gnRiver;
}
// Nodes and children are dragged as a whole; lines only by their vertices.
constexpr bool isDragType(TNetworkElementType type) {
    return !isLineType(type);
}

} // namespace ui
