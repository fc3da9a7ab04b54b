#include "db/tests/withoutPlants.h"

#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/session/morvaneScenario.h"

#include <vector>

namespace db_testing {

namespace {

using namespace model;

template <typename P> void Repoint(P*& reference, const TNet* from, P* to) {
    if (reference == from)
        reference = to;
}

// Every reference a stored component, target, objective or control variable may hold to a node.
void RepointReferences(TMorvaneScenario& scenario, const TNode* plant, TJunction* junction) {
    for (TConduit* conduit : scenario.Conduits()) {
        Repoint(conduit->NODE_UP, plant, static_cast<TNode*>(junction));
        Repoint(conduit->NODE_DOWN, plant, static_cast<TNode*>(junction));
    }
    for (TReservoir* reservoir : scenario.Reservoirs())
        Repoint(reservoir->SPILL_NODE, plant, static_cast<TNode*>(junction));
    for (TBoreholeGroup* group : scenario.BoreholeGroups())
        Repoint(group->NODE, plant, static_cast<TNode*>(junction));
    for (TInflow* inflow : scenario.Inflows())
        Repoint(inflow->NODE, plant, static_cast<TNode*>(junction));
    for (TTarget* target : scenario.Targets()) {
        Repoint(target->REF, plant, static_cast<TGentity*>(junction));
        Repoint(target->RETURN_NODE, plant, static_cast<TNode*>(junction));
    }
    for (TMultiObjectiveFunction* function : scenario.MultiObjectiveFunctions())
        for (int k = 0; k < function->Count(); ++k)
            for (int j = 0; j < function->GetObjectiveFunction(k)->Count(); ++j)
                Repoint(function->GetObjectiveFunction(k)->GetCriterion(j)->Reference, plant,
                        static_cast<TNet*>(junction));
    for (TControlVariablesSet* set : scenario.ControlVariablesSets())
        for (int j = 0; j < set->Count(); ++j)
            Repoint(set->GetItem(j)->Reference, plant, static_cast<TNet*>(junction));
}

} // namespace

void MakeStorable(TMorvaneScenario& scenario) {
    std::vector<TWaterTreatmentPlant*> plants(scenario.WaterTreatmentPlants().begin(),
                                              scenario.WaterTreatmentPlants().end());
    for (TWaterTreatmentPlant* plant : plants) {
        auto* junction = new TJunction(scenario);
        const std::int32_t id = plant->ID();
        junction->SetNAME(plant->NAME());
        junction->NAME_EN = plant->NAME_EN;
        junction->DESCR = plant->DESCR;
        junction->DESCR_EN = plant->DESCR_EN;
        junction->REMARKS = plant->REMARKS;
        junction->REMARKS_EN = plant->REMARKS_EN;
        junction->LABEL_X = plant->LABEL_X;
        junction->LABEL_Y = plant->LABEL_Y;
        junction->ACTIVE = plant->ACTIVE;
        junction->SetCanvasX(plant->X_CANVAS);
        junction->SetCanvasY(plant->Y_CANVAS);
        junction->ALT = plant->ALT;
        junction->ALLOW_DOWNSTREAM_FLOW = plant->ALLOW_DOWNSTREAM_FLOW;
        RepointReferences(scenario, plant, junction);
        delete plant;
        junction->SetID(id);
    }
    for (TConduit* conduit : scenario.Conduits()) {
        conduit->vis_nodes.clear();
        conduit->vis_name_label_segment = 0;
        conduit->vis_virtual_element = false;
    }
    for (TNetGentity* entity : scenario.Entities())
        entity->vis_show_text_name = true;
    for (TTarget* target : scenario.Targets())
        target->vis_show_text_name = true;
}

} // namespace db_testing
