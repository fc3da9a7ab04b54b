#include "ui/editor/capacityCurves.h"

#include "model/network/aqueductStructures.h"

namespace ui {

int TConduitCapacityCurves::CurveCount() const {
    return static_cast<int>(structure_.discharge_capacity.size());
}

std::vector<double> TConduitCapacityCurves::Capacities(int curve) const {
    return structure_.discharge_capacity.at(static_cast<std::size_t>(curve)).VAL;
}

} // namespace ui
