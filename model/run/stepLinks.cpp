#include "model/run/stepLinks.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/run/runScenario.h"

namespace model {

namespace {

// The fields of a point that river segments fill; none at a node that is neither a river node nor a
// reservoir.
struct RiverFlows {
    double* Inflow = nullptr;
    double* Outflow = nullptr;
};

RiverFlows riverFlowsOf(TNode* node) {
    if (auto* riverNode = dynamic_cast<TRiverNode*>(node))
        return {&riverNode->RiverInflow, &riverNode->RiverOutflow};
    if (auto* reservoir = dynamic_cast<TReservoir*>(node))
        return {&reservoir->RiverInflow, &reservoir->RiverOutflow};
    return {};
}

} // namespace

void LinkStepComponents(TRunScenario& scenario) {
    TStepLinks& links = scenario.StepLinks;
    links.Targets.clear();
    for (TTarget* target : scenario.Targets()) {
        TGentity* ref = target->REF;
        auto* conduit = dynamic_cast<TConduit*>(ref);
        links.Targets.push_back({target, dynamic_cast<TNode*>(ref), conduit, dynamic_cast<TRiver*>(conduit),
                                 dynamic_cast<TAqueduct*>(conduit), dynamic_cast<TReservoir*>(ref),
                                 dynamic_cast<TTurbine*>(ref)});
    }
    links.Rivers.clear();
    for (TRiver* river : scenario.Rivers())
        links.Rivers.push_back(
            {river, riverFlowsOf(river->NODE_UP).Outflow, riverFlowsOf(river->NODE_DOWN).Inflow});
    links.Structures.clear();
    for (TAqueductStructure* structure : scenario.AqueductStructures())
        links.Structures.push_back({structure, dynamic_cast<const TAqueduct*>(structure),
                                    dynamic_cast<const TReservoir*>(structure->NODE_UP),
                                    dynamic_cast<const TReservoir*>(structure->NODE_DOWN)});
}

} // namespace model
