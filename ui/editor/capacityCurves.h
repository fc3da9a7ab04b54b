#pragma once

#include "ui/editor/polylineElements.h"

namespace model {
class TAqueductStructure;
}

namespace ui {

// A drawn aqueduct, pump or turbine reads its design capacities from its model structure through this.
class TConduitCapacityCurves : public TCapacityCurves {
public:
    explicit TConduitCapacityCurves(const model::TAqueductStructure& structure) : structure_(structure) {}

    int CurveCount() const override;
    std::vector<double> Capacities(int curve) const override;

private:
    const model::TAqueductStructure& structure_;
};

} // namespace ui
