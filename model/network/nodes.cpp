#include "model/network/nodes.h"

#include "model/network/conduits.h"
#include "model/network/netScenario.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"

#include <algorithm>

namespace model {

TNode::TNode(TNetScenario& scenario) : TGPoint(scenario) {
    NameByPrefix("N");
    scenario.Nodes().Add(this);
}

TNode::~TNode() {
    auto& scenario = Scenario();
    scenario.BoreholeGroups().FreeWhere([this](const TBoreholeGroup& group) { return group.NODE == this; });
    scenario.Inflows().FreeWhere([this](const TInflow& inflow) { return inflow.NODE == this; });
    scenario.Conduits().FreeWhere(
        [this](const TConduit& conduit) { return conduit.NODE_UP == this || conduit.NODE_DOWN == this; });
    // Nothing may keep pointing at a freed node.
    for (TReservoir* reservoir : scenario.Reservoirs())
        if (reservoir->SPILL_NODE == this)
            reservoir->SPILL_NODE = nullptr;
    for (TTarget* target : scenario.Targets())
        if (target->RETURN_NODE == this)
            target->RETURN_NODE = nullptr;
    scenario.Nodes().Remove(this);
}

bool TNode::IsSinkNode() const {
    const auto& conduits = Scenario().Conduits();
    return std::none_of(conduits.begin(), conduits.end(),
                        [this](const TConduit* conduit) { return conduit->NODE_UP == this; });
}

const TPropertyTable<TNode>& TNode::Properties() {
    static const auto table = InheritProperties<TNode>(TNet::Properties());
    return table;
}

TJunction::TJunction(TNetScenario& scenario) : TNode(scenario) {
    NameByPrefix("J");
    scenario.Junctions().Add(this);
}

TJunction::~TJunction() {
    Scenario().Junctions().Remove(this);
}

const TPropertyTable<TJunction>& TJunction::Properties() {
    static const auto table = InheritProperties<TJunction>(TNode::Properties());
    return table;
}

TWaterTreatmentPlant::TWaterTreatmentPlant(TNetScenario& scenario) : TNode(scenario) {
    NameByPrefix("WTP");
    scenario.WaterTreatmentPlants().Add(this);
}

TWaterTreatmentPlant::~TWaterTreatmentPlant() {
    Scenario().WaterTreatmentPlants().Remove(this);
}

const TPropertyTable<TWaterTreatmentPlant>& TWaterTreatmentPlant::Properties() {
    static const auto table = InheritProperties<TWaterTreatmentPlant>(TNode::Properties());
    return table;
}

TRiverNode::TRiverNode(TNetScenario& scenario) : TNode(scenario) {
    NameByPrefix("RN");
    scenario.RiverNodes().Add(this);
}

TRiverNode::~TRiverNode() {
    Scenario().RiverNodes().Remove(this);
}

const TPropertyTable<TRiverNode>& TRiverNode::Properties() {
    static const auto table = InheritProperties<TRiverNode>(TNode::Properties());
    return table;
}

} // namespace model
