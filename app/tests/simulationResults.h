#pragma once

#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/session/morvaneScenario.h"

#include <vector>

namespace app_test {

// What a run leaves in a scenario, list by list: the conduits' discharges, the reservoirs' storages,
// the nodes' supply deliveries and the targets' failed steps. Two runs of the same network give equal
// values, bit for bit.
inline std::vector<std::vector<double>> SimulationResults(const model::TMorvaneScenario& s) {
    std::vector<std::vector<double>> results;
    for (const model::TConduit* conduit : s.Conduits())
        results.push_back(conduit->DischargeResults);
    for (const model::TReservoir* reservoir : s.Reservoirs())
        results.push_back(reservoir->StorageResults);
    for (const model::TNode* node : s.Nodes())
        results.push_back(node->SupplyDeliveryResults);
    for (const model::TTarget* target : s.Targets())
        results.emplace_back(target->FailedStepResults.begin(), target->FailedStepResults.end());
    return results;
}

} // namespace app_test
