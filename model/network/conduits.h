#pragma once

#include "model/network/gentity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace model {

class TNode;

// An element drawn as a line.
class TGLine : public TNetGentity {
public:
    double LENGTH_LN = 0;

protected:
    using TNetGentity::TNetGentity;
};

// A vertex of a drawn polyline.
struct TCanvasPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// A line from an upstream to a downstream node. The nodes free their conduits, never the reverse.
class TConduit : public TGLine {
public:
    explicit TConduit(TNetScenario& scenario);
    ~TConduit() override;

    TNode* NODE_UP = nullptr;
    TNode* NODE_DOWN = nullptr;
    double INLETLEVEL = 0;
    double OUTLETLEVEL = 0;
    bool OUTLET_VAR = false; // the outlet follows the level of a downstream reservoir
    std::vector<TCanvasPoint> vis_nodes;
    std::int32_t vis_name_label_segment = 0;
    bool vis_virtual_element = false;

    std::string Node_up_name() const;
    std::string Node_down_name() const;

    bool Validate(TMessageDialog& messages) override;

    double AnimDischarge = 0; // display field of the animation

    // State of the current step of a run (m3/s; the bounds at the upstream end).
    double Discharge = 0;
    double FlowLowerBound = 0;
    double FlowUpperBound = 1e10;
    std::vector<double> DischargeResults; // per step of the last run, at RunStep - 1

    static const TPropertyTable<TConduit>& Properties();
};

// A river segment, carrying natural flow.
class TRiver : public TConduit {
public:
    explicit TRiver(TNetScenario& scenario);
    ~TRiver() override;

    double SLOPE = 0;
    double WIDTH = 0;
    double BANK_SLOPE = 0;
    double ROUGHNESS = 0;
    double QMAX = 0;
    double QMIN = 0;
    double LeakageCoefficient = 0; // constant infiltration, fraction 0..1

    bool HasLeakage() const { return LeakageCoefficient > 0; }

    bool Validate(TMessageDialog& messages) override;

    double AnimInfiltration = 0; // display field of the animation

    double LeakageLoss = 0; // m3/s lost on the way in the current step
    std::vector<double> LeakageLossResults;

    static const TPropertyTable<TRiver>& Properties();
};

} // namespace model
