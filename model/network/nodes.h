#pragma once

#include "model/network/gentity.h"

#include <vector>

namespace model {

// A point of the network where conduits meet.
class TNode : public TGPoint {
public:
    explicit TNode(TNetScenario& scenario);
    // Frees the borehole groups, inflows and conduits attached to the node.
    ~TNode() override;

    // True when no conduit of the scenario starts at this node.
    bool IsSinkNode() const;

    bool ALLOW_DOWNSTREAM_FLOW = true; // water may leave the network here when no conduit leaves it

    // Display field of the animation: an irrigation or water-supply target is attached.
    bool ConsumptionFlag = false;

    // State of the current step of a run: flows in m3/s, volumes in hm3.
    double ExternalInflow = 0;     // the inflows' series values of the step
    double BoreholeInflow = 0;     // from the borehole groups feeding the node
    double SupplyDelivery = 0;     // volume delivered to the node's water-supply targets
    double IrrigationDelivery = 0; // volume delivered to the node's irrigation targets
    double ReturnInflow = 0;       // return-flow volume received as a target's return node
    double DownstreamOutflow = 0;  // water leaving the network here
    double StructureInflow = 0;    // arriving through aqueduct structures
    double StructureOutflow = 0;   // leaving through aqueduct structures, aqueduct leakage included
    double SupplyDemand = 0;       // step values of the node's water-supply targets (hm3)
    double IrrigationDemand = 0;   // step values of the node's irrigation targets (hm3)

    // Results of the last run: one entry per step of the run, at RunStep - 1. The outflow array exists
    // only for a sink node.
    std::vector<double> ExternalInflowResults;
    std::vector<double> BoreholeInflowResults;
    std::vector<double> StructureInflowResults;
    std::vector<double> StructureOutflowResults;
    std::vector<double> SupplyDeliveryResults;
    std::vector<double> IrrigationDeliveryResults;
    std::vector<double> ReturnInflowResults;
    std::vector<double> DownstreamOutflowResults;
    double AnnualWithdrawal = 0; // average supply and irrigation delivery of a year (hm3)

    static const TPropertyTable<TNode>& Properties();
};

class TJunction : public TNode {
public:
    explicit TJunction(TNetScenario& scenario);
    ~TJunction() override;

    static const TPropertyTable<TJunction>& Properties();
};

class TWaterTreatmentPlant : public TNode {
public:
    explicit TWaterTreatmentPlant(TNetScenario& scenario);
    ~TWaterTreatmentPlant() override;

    static const TPropertyTable<TWaterTreatmentPlant>& Properties();
};

class TRiverNode : public TNode {
public:
    explicit TRiverNode(TNetScenario& scenario);
    ~TRiverNode() override;

    bool Validate(TMessageDialog& messages) override;

    // State of the current step: river segments' discharge arriving, and leaving with their losses.
    double RiverInflow = 0;
    double RiverOutflow = 0;
    std::vector<double> RiverInflowResults;
    std::vector<double> RiverOutflowResults;

    static const TPropertyTable<TRiverNode>& Properties();
};

} // namespace model
