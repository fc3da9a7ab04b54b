#include "ui/editor/networkDrawing.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "platform/numberText.h"
#include "ui/editor/childElements.h"
#include "ui/editor/elementData.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"

namespace ui {

namespace {

std::string idOf(const model::TNet* item) {
    return item ? platform::formatInteger(item->ID()) : std::string();
}

// What every drawn component takes from its model object.
void describeElement(TGraphicNetworkElement& element, model::TNetGentity& object) {
    SetElementData(element, &object);
    element.SetCaption(object.NAME());
    element.SetLabelOffset(QPoint(object.LABEL_X, object.LABEL_Y));
    element.SetShowName(object.vis_show_text_name);
}

void describeLine(TGraphicPolylineElement& line, model::TConduit& conduit) {
    describeElement(line, conduit);
    line.SetVirtual(conduit.vis_virtual_element);
    for (const model::TCanvasPoint& vertex : conduit.vis_nodes)
        line.AddVertex(QPoint(vertex.X, vertex.Y));
    line.SetLabelAnchor(conduit.vis_name_label_segment);
}

void storeElement(const TGraphicNetworkElement& element, model::TNetGentity& object) {
    object.LABEL_X = element.LabelOffset().x();
    object.LABEL_Y = element.LabelOffset().y();
    object.vis_show_text_name = element.ShowName();
}

void storePoint(const TGraphicDragElement& element) {
    auto* point = ElementDataAs<model::TGPoint>(element);
    if (!point)
        return;
    point->SetCanvasX(element.CenterX());
    point->SetCanvasY(element.CenterY());
    storeElement(element, *point);
}

void storeLine(const TGraphicPolylineElement& line) {
    auto* conduit = ElementDataAs<model::TConduit>(line);
    if (!conduit)
        return;
    storeElement(line, *conduit);
    conduit->vis_name_label_segment = line.LabelAnchor();
    conduit->vis_nodes.resize(static_cast<std::size_t>(line.GetVertexCount()));
    for (int j = 0; j < line.GetVertexCount(); ++j) {
        const QPoint vertex = line.GetVertex(j);
        conduit->vis_nodes[static_cast<std::size_t>(j)] = {vertex.x(), vertex.y()};
    }
}

void storeTarget(const TGraphicTarget& element) {
    auto* target = ElementDataAs<model::TTarget>(element);
    if (!target)
        return;
    target->X_CANVAS = element.CenterX();
    target->Y_CANVAS = element.CenterY();
    target->LABEL_X = element.LabelOffset().x();
    target->LABEL_Y = element.LabelOffset().y();
    target->vis_show_text_name = element.ShowName();
}

std::string targetCaption(const model::TTarget& target) {
    return target.NAME() + " (" + platform::formatInteger(target.PRIORITY) + ")";
}

} // namespace

void TNetworkDrawing::Clear() {
    canvas_.ClearNetwork();
    capacityCurves_.clear();
}

void TNetworkDrawing::BindCapacityCurves(TGraphicNetworkElement& element,
                                         const model::TAqueductStructure& structure) {
    capacityCurves_.push_back(std::make_unique<TConduitCapacityCurves>(structure));
    static_cast<TGraphicPipe&>(element).BindCapacityCurves(capacityCurves_.back().get());
}

void TNetworkDrawing::Rebuild(const model::TNetScenario& scenario) {
    Clear();
    TGraphicNetwork& canvas = canvas_;
    for (model::TJunction* junction : scenario.Junctions())
        describeElement(*canvas.AddNode(idOf(junction), junction->X_CANVAS, junction->Y_CANVAS), *junction);
    for (model::TRiverNode* node : scenario.RiverNodes())
        describeElement(*canvas.AddRiverNode(idOf(node), node->X_CANVAS, node->Y_CANVAS), *node);
    for (model::TReservoir* reservoir : scenario.Reservoirs()) {
        auto* element = canvas.AddReservoir(idOf(reservoir), reservoir->X_CANVAS, reservoir->Y_CANVAS);
        describeElement(*element, *reservoir);
        element->SetStorageCapacity(reservoir->Capacity());
    }
    for (model::TWaterTreatmentPlant* plant : scenario.WaterTreatmentPlants())
        describeElement(*canvas.AddWaterTreatmentPlant(idOf(plant), plant->X_CANVAS, plant->Y_CANVAS),
                        *plant);
    for (model::TBoreholeGroup* group : scenario.BoreholeGroups()) {
        auto* element = canvas.AddBoreholeByID(idOf(group), idOf(group->NODE));
        element->SetPosition(group->X_CANVAS, group->Y_CANVAS);
        describeElement(*element, *group);
    }
    for (model::TInflow* inflow : scenario.Inflows()) {
        auto* element = canvas.AddInflowByID(idOf(inflow), idOf(inflow->NODE));
        element->SetPosition(inflow->X_CANVAS, inflow->Y_CANVAS);
        describeElement(*element, *inflow);
    }
    for (model::TAqueduct* aqueduct : scenario.Aqueducts()) {
        auto* line = canvas.AddPipeByID(idOf(aqueduct), idOf(aqueduct->NODE_UP), idOf(aqueduct->NODE_DOWN));
        describeLine(*line, *aqueduct);
        BindCapacityCurves(*line, *aqueduct);
    }
    for (model::TPump* pump : scenario.Pumps()) {
        auto* line = canvas.AddPumpByID(idOf(pump), idOf(pump->NODE_UP), idOf(pump->NODE_DOWN));
        describeLine(*line, *pump);
        BindCapacityCurves(*line, *pump);
    }
    for (model::TTurbine* turbine : scenario.Turbines()) {
        auto* line = canvas.AddTurbineByID(idOf(turbine), idOf(turbine->NODE_UP), idOf(turbine->NODE_DOWN));
        describeLine(*line, *turbine);
        BindCapacityCurves(*line, *turbine);
    }
    for (model::TRiver* river : scenario.Rivers())
        describeLine(*canvas.AddRiverByID(idOf(river), idOf(river->NODE_UP), idOf(river->NODE_DOWN)), *river);
    for (model::TTarget* target : scenario.Targets()) {
        auto* element = canvas.AddTargetByID(idOf(target), idOf(target->REF));
        element->SetPosition(target->X_CANVAS, target->Y_CANVAS);
        SetElementData(*element, target);
        element->SetCaption(targetCaption(*target));
        element->SetLabelOffset(QPoint(target->LABEL_X, target->LABEL_Y));
        element->SetShowName(target->vis_show_text_name);
    }
}

void TNetworkDrawing::StoreLayout() const {
    const TGraphicNetwork& canvas = canvas_;
    for (int i = 0; i < canvas.GetNodeCount(); ++i)
        storePoint(*canvas.GetNode(i));
    for (int i = 0; i < canvas.GetRiverNodeCount(); ++i)
        storePoint(*canvas.GetRiverNode(i));
    for (int i = 0; i < canvas.GetReservoirCount(); ++i)
        storePoint(*canvas.GetReservoir(i));
    for (int i = 0; i < canvas.GetWaterTreatmentPlantCount(); ++i)
        storePoint(*canvas.GetWaterTreatmentPlant(i));
    for (int i = 0; i < canvas.GetBoreholeCount(); ++i)
        storePoint(*canvas.GetBorehole(i));
    for (int i = 0; i < canvas.GetInflowCount(); ++i)
        storePoint(*canvas.GetInflow(i));
    for (int i = 0; i < canvas.GetTargetCount(); ++i)
        storeTarget(*canvas.GetTarget(i));
    for (int i = 0; i < canvas.GetPipeCount(); ++i)
        storeLine(*canvas.GetPipe(i));
    for (int i = 0; i < canvas.GetRiverCount(); ++i)
        storeLine(*canvas.GetRiver(i));
}

} // namespace ui
