#pragma once

#include <vector>

// The objects the steps of a run reach through the links of the network, with the classes the steps
// need looked up once per run: a step follows them without a type test.
namespace model {

class TAqueduct;
class TAqueductStructure;
class TConduit;
class TNode;
class TReservoir;
class TRiver;
class TRunScenario;
class TTarget;
class TTurbine;

struct TStepLinks {
    // A target and its reference as each class a target's category may need; null where the
    // reference is not of that class.
    struct TTargetLinks {
        TTarget* Target;
        TNode* Node;
        TConduit* Conduit;
        TRiver* River;
        TAqueduct* Aqueduct;
        TReservoir* Reservoir;
        TTurbine* Turbine;
    };
    // A river segment and the fields its ends keep its flows in: the upstream point's river outflow
    // and the downstream point's river inflow; null at a node that is neither a river node nor a
    // reservoir.
    struct TRiverLinks {
        TRiver* River;
        double* UpstreamOutflow;
        double* DownstreamInflow;
    };
    // An aqueduct structure, itself as an aqueduct (or null), and the reservoirs at its ends (or null).
    struct TStructureLinks {
        TAqueductStructure* Structure;
        const TAqueduct* Aqueduct;
        const TReservoir* UpstreamReservoir;
        const TReservoir* DownstreamReservoir;
    };

    // In the order of the scenario's lists.
    std::vector<TTargetLinks> Targets;
    std::vector<TRiverLinks> Rivers;
    std::vector<TStructureLinks> Structures;
};

// Once per run, before its first step: the scenario's StepLinks from the network as it stands.
void LinkStepComponents(TRunScenario& scenario);

} // namespace model
