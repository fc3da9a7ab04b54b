// The main window's network editing: clicks on the design canvas become model objects of the current
// scenario, and each drawn element stays in step with its model object.
#include "app/mvMainForm.h"
#include "app/targetEditing.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/aqueductForm.h"
#include "ui/editor/boreholeForm.h"
#include "ui/editor/childElements.h"
#include "ui/editor/componentForms.h"
#include "ui/editor/elementData.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/inflowForm.h"
#include "ui/editor/junctionForm.h"
#include "ui/editor/nameOnlyForms.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"
#include "ui/editor/reservoirForm.h"
#include "ui/editor/riverForm.h"

#include <QLabel>
#include <memory>
#include <type_traits>

namespace app {

namespace {

using ui::TNetworkElementType;

constexpr std::uint8_t kSelectMode = 0;
constexpr std::uint8_t kJunctionMode = 1;
constexpr std::uint8_t kReservoirMode = 2;
constexpr std::uint8_t kAqueductMode = 3;
constexpr std::uint8_t kPumpMode = 4;
constexpr std::uint8_t kTurbineMode = 5;
constexpr std::uint8_t kRiverMode = 6;
constexpr std::uint8_t kBoreholeMode = 7;
constexpr std::uint8_t kInflowMode = 8;
constexpr std::uint8_t kTargetMode = 9;
constexpr std::uint8_t kWTPMode = 10;
constexpr std::uint8_t kDeleteMode = 11;

std::string idOf(const model::TNet& object) {
    return platform::formatInteger(object.ID());
}

void showError(const std::string& text) {
    platform::showMessage(platform::MessageKind::Error, text);
}

// A new model object and the element drawn for it: unless Commit is called, the element is deleted
// and the object freed, so that a failed creation leaves neither half behind.
template <typename Model> class PendingCreation {
public:
    PendingCreation(ui::TGraphicNetwork& canvas, model::TNetScenario& scenario)
        : canvas_(canvas), object_(std::make_unique<Model>(scenario)) {}
    ~PendingCreation() {
        if (element_)
            canvas_.DeleteElement(element_);
    }
    PendingCreation(const PendingCreation&) = delete;
    PendingCreation& operator=(const PendingCreation&) = delete;

    Model& Object() const { return *object_; }
    std::string ID() const { return idOf(*object_); }
    // The element drawn for the object takes it as its Data and its NAME as caption.
    template <typename Element> Element* Drawn(Element* element) {
        element_ = element;
        ui::SetElementData(*element, object_.get());
        element->SetCaption(object_->NAME());
        return element;
    }
    void Commit() {
        element_ = nullptr;
        object_.release();
    }

private:
    ui::TGraphicNetwork& canvas_;
    std::unique_ptr<Model> object_;
    ui::TGraphicNetworkElement* element_ = nullptr;
};

// Where a click drawing a line on the empty canvas places a new node, by mode.
template <typename Model, typename Add>
ui::TGraphicNodeElement* placeNode(ui::TGraphicNetwork& canvas, model::TNetScenario& scenario, Add add, int x,
                                   int y) {
    PendingCreation<Model> created(canvas, scenario);
    ui::TGraphicNodeElement* element = created.Drawn((canvas.*add)(created.ID(), x, y));
    if constexpr (std::is_same_v<Model, model::TReservoir>)
        static_cast<ui::TGraphicReservoir*>(element)->SetStorageCapacity(created.Object().Capacity());
    created.Commit();
    return element;
}

template <typename Model, typename Line>
void drawLine(ui::TGraphicNetwork& canvas, model::TNetScenario& scenario,
              Line* (ui::TGraphicNetwork::*add)(const std::string&, ui::TGraphicNodeElement*,
                                                ui::TGraphicNodeElement*),
              ui::TGraphicNodeElement& upstream, ui::TGraphicNodeElement& downstream) {
    PendingCreation<Model> created(canvas, scenario);
    created.Object().NODE_UP = ui::ElementDataAs<model::TNode>(upstream);
    created.Object().NODE_DOWN = ui::ElementDataAs<model::TNode>(downstream);
    created.Drawn((canvas.*add)(created.ID(), &upstream, &downstream));
    created.Commit();
}

template <typename Model, typename Child>
void attachChild(ui::TGraphicNetwork& canvas, model::TNetScenario& scenario,
                 Child* (ui::TGraphicNetwork::*add)(const std::string&, ui::TGraphicNodeElement*),
                 ui::TGraphicNodeElement& node) {
    PendingCreation<Model> created(canvas, scenario);
    created.Object().NODE = ui::ElementDataAs<model::TNode>(node);
    created.Drawn((canvas.*add)(created.ID(), &node));
    created.Commit();
}

bool isRiverEnd(TNetworkElementType type) {
    return type == ui::gnRiverNode || type == ui::gnReservoir;
}

// The form that edits an element's model object.
bool editComponent(const ui::TComponentForms& forms, model::TNet& object, TNetworkElementType type) {
    switch (type) {
    case ui::gnNode:
        return forms.JunctionForm().EditJunction(dynamic_cast<model::TJunction&>(object));
    case ui::gnWaterTreatmentPlant:
        return forms.WTPForm().EditWaterTreatmentPlant(dynamic_cast<model::TWaterTreatmentPlant&>(object));
    case ui::gnRiverNode:
        return forms.RiverNodeForm().EditRiverNode(dynamic_cast<model::TRiverNode&>(object));
    case ui::gnPipe:
    case ui::gnPump:
    case ui::gnTurbine:
        return forms.AqueductForm().EditAqueduct(dynamic_cast<model::TAqueductStructure&>(object));
    case ui::gnRiver:
        return forms.RiverForm().EditRiver(dynamic_cast<model::TRiver&>(object));
    case ui::gnBorehole:
        return forms.BoreholeForm().EditBorehole(dynamic_cast<model::TBoreholeGroup&>(object));
    case ui::gnInflow:
        return forms.InflowForm().EditInflow(dynamic_cast<model::TInflow&>(object));
    case ui::gnReservoir:
        return forms.ReservoirForm().EditReservoir(dynamic_cast<model::TReservoir&>(object));
    default:
        return false;
    }
}

} // namespace

bool TMvMainForm::EditsAllowed() const {
    const model::TMorvaneScenario* scenario = CurrentScenario();
    return scenario && scenario->SystemState() == model::TSystemState::Idle;
}

void TMvMainForm::gnDesignMouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton || !EditsAllowed())
        return;
    const std::uint8_t mode = editMode_;
    ui::TGraphicNodeElement* node = nullptr;
    try {
        node = PlaceNode(mode, x, y);
    } catch (const std::exception&) {
        // A placement that fails is silent.
        node = nullptr;
    }
    if (mode == kJunctionMode || mode == kReservoirMode || mode == kWTPMode)
        SetEditMode(kSelectMode);
    else if (node)
        SelectLineEnd(*node, node->ElementType());
}

ui::TGraphicNodeElement* TMvMainForm::PlaceNode(std::uint8_t mode, int x, int y) {
    model::TMorvaneScenario& scenario = *CurrentScenario();
    ui::TGraphicNetwork& canvas = *gnDesign;
    switch (mode) {
    case kJunctionMode:
    case kAqueductMode:
        return placeNode<model::TJunction>(canvas, scenario, &ui::TGraphicNetwork::AddNode, x, y);
    case kReservoirMode:
        return placeNode<model::TReservoir>(canvas, scenario, &ui::TGraphicNetwork::AddReservoir, x, y);
    case kWTPMode:
        return placeNode<model::TWaterTreatmentPlant>(canvas, scenario,
                                                      &ui::TGraphicNetwork::AddWaterTreatmentPlant, x, y);
    case kRiverMode:
        return placeNode<model::TRiverNode>(canvas, scenario, &ui::TGraphicNetwork::AddRiverNode, x, y);
    default:
        return nullptr;
    }
}

void TMvMainForm::gnDesignElementSelected(ui::TGraphicNetworkElement& element, TNetworkElementType type) {
    if (!EditsAllowed())
        return;
    switch (editMode_) {
    case kAqueductMode:
    case kPumpMode:
    case kTurbineMode:
    case kRiverMode:
        if (ui::isNodeType(type))
            SelectLineEnd(static_cast<ui::TGraphicNodeElement&>(element), type);
        break;
    case kBoreholeMode:
    case kInflowMode:
        AttachChild(element, type);
        break;
    case kTargetMode:
        // Targets hang on nodes and lines only; a cancelled form keeps the tool.
        if (type <= ui::gnRiver && AttachTarget(componentForms_->TargetForm(), *gnDesign, element))
            SetEditMode(kSelectMode);
        break;
    case kDeleteMode:
        DeleteComponent(element);
        break;
    default:
        return;
    }
    // The next pick may be the same element again, as for a circular line or a second deletion.
    gnDesign->ClearSelection();
}

void TMvMainForm::SelectLineEnd(ui::TGraphicNodeElement& node, TNetworkElementType type) {
    // A river runs between river nodes and reservoirs only; a click on another node is ignored and the
    // pending end stays.
    if (editMode_ == kRiverMode && !isRiverEnd(type))
        return;
    if (!pendingUpstreamNode_) {
        pendingUpstreamNode_ = &node;
        StatusPanel(model::kPromptPanel)
            .setText(QString::fromStdString(platform::tr("Select downstream node")));
        return;
    }
    if (editMode_ == kRiverMode && ui::ElementData(*pendingUpstreamNode_) == ui::ElementData(node))
        return;
    try {
        DrawLine(node);
    } catch (const std::exception& error) {
        showError(error.what());
        SetEditMode(kSelectMode);
        return;
    }
    if (editMode_ == kAqueductMode || editMode_ == kRiverMode) {
        // Lines chain: the downstream node starts the next one.
        pendingUpstreamNode_ = nullptr;
        SelectLineEnd(node, type);
    } else {
        SetEditMode(kSelectMode);
    }
}

void TMvMainForm::DrawLine(ui::TGraphicNodeElement& downstream) {
    model::TMorvaneScenario& scenario = *CurrentScenario();
    ui::TGraphicNetwork& canvas = *gnDesign;
    ui::TGraphicNodeElement& upstream = *pendingUpstreamNode_;
    switch (editMode_) {
    case kAqueductMode:
        drawLine<model::TAqueduct>(canvas, scenario, &ui::TGraphicNetwork::AddPipe, upstream, downstream);
        break;
    case kPumpMode:
        drawLine<model::TPump>(canvas, scenario, &ui::TGraphicNetwork::AddPump, upstream, downstream);
        break;
    case kTurbineMode:
        drawLine<model::TTurbine>(canvas, scenario, &ui::TGraphicNetwork::AddTurbine, upstream, downstream);
        break;
    default:
        drawLine<model::TRiver>(canvas, scenario, &ui::TGraphicNetwork::AddRiver, upstream, downstream);
        break;
    }
}

void TMvMainForm::AttachChild(ui::TGraphicNetworkElement& element, TNetworkElementType type) {
    const bool borehole = editMode_ == kBoreholeMode;
    // An inflow enters a river node or a reservoir only, and no line takes either child: a click
    // elsewhere is ignored and the tool stays.
    if (borehole ? !ui::isNodeType(type) : !isRiverEnd(type))
        return;
    auto& node = static_cast<ui::TGraphicNodeElement&>(element);
    try {
        if (borehole)
            attachChild<model::TBoreholeGroup>(*gnDesign, *CurrentScenario(),
                                               &ui::TGraphicNetwork::AddBorehole, node);
        else
            attachChild<model::TInflow>(*gnDesign, *CurrentScenario(), &ui::TGraphicNetwork::AddInflow, node);
    } catch (const std::exception& error) {
        showError(error.what());
    }
    SetEditMode(kSelectMode);
}

void TMvMainForm::DeleteComponent(ui::TGraphicNetworkElement& element) {
    if (confirmDelete_) {
        const model::TNet* shown = ui::ElementData(element);
        const std::string name = shown ? shown->NAME() : element.Caption();
        const std::string question =
            platform::formatText(platform::tr("Delete the network component '%s'?"), name);
        if (platform::messageBoxPort().show(platform::MessageKind::Confirmation, question, {},
                                            platform::MessageButton::Yes | platform::MessageButton::No) !=
            platform::MessageButton::Yes) {
            SetEditMode(kSelectMode);
            return;
        }
    }
    // The canvas forgets the element's Data when it deletes it.
    model::TNet* object = ui::ElementData(element);
    try {
        if (gnDesign->DeleteElement(&element)) {
            FreeElementData(object);
            emit NetworkElementsDeleted();
        }
    } catch (const std::exception& error) {
        showError(error.what());
    }
    gnDesign->ClearSelection();
}

void TMvMainForm::FreeElementData(model::TNet* object) {
    // The object's destructor frees what hung on it; the canvas deleted their elements already.
    delete object;
}

void TMvMainForm::gnDesignElementDoubleClick(ui::TGraphicNetworkElement& element, TNetworkElementType type) {
    if (!EditsAllowed())
        return;
    if (type == ui::gnTarget) {
        EditTargetElement(componentForms_->TargetForm(), element);
        SetEditMode(kSelectMode);
        return;
    }
    auto* object = ui::ElementDataAs<model::TNetGentity>(element);
    if (!object)
        return;
    if (ui::isNodeType(type)) {
        auto& point = static_cast<ui::TGraphicDragElement&>(element);
        auto* node = dynamic_cast<model::TGPoint*>(object);
        node->SetCanvasX(point.CenterX());
        node->SetCanvasY(point.CenterY());
    }
    object->vis_show_text_name = element.ShowName();
    editComponent(*componentForms_, *object, type);
    element.SetShowName(object->vis_show_text_name);
    if (ui::isLineType(type))
        static_cast<ui::TGraphicPolylineElement&>(element).SetVirtual(
            dynamic_cast<model::TConduit&>(*object).vis_virtual_element);
    // The symbol's size follows the capacity the form may have changed.
    if (type == ui::gnReservoir)
        static_cast<ui::TGraphicReservoir&>(element).SetStorageCapacity(
            dynamic_cast<model::TReservoir&>(*object).Capacity());
    SetEditMode(kSelectMode);
    element.SetCaption(object->NAME());
}

} // namespace app
