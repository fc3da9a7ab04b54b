#include "ui/editor/graphicNetwork.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/childElements.h"
#include "ui/editor/elementLists.h"
#include "ui/editor/graphicNetworkErrors.h"
#include "ui/editor/legendForm.h"
#include "ui/editor/networkAlignForm.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace ui {

namespace {

template <typename T> void removeFrom(std::vector<T*>& list, const TGraphicNetworkElement& element) {
    std::erase_if(list, [&](const T* listed) { return listed == &element; });
}

TScrollCode scrollCodeOf(int action, bool sliderDown) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return TScrollCode::scLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return TScrollCode::scLineDown;
    case QAbstractSlider::SliderPageStepSub:
        return TScrollCode::scPageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return TScrollCode::scPageDown;
    case QAbstractSlider::SliderToMinimum:
        return TScrollCode::scTop;
    case QAbstractSlider::SliderToMaximum:
        return TScrollCode::scBottom;
    default:
        return sliderDown ? TScrollCode::scTrack : TScrollCode::scPosition;
    }
}

// Lets the canvas redraw again on every way out of a bulk change. It restores the canvas's own
// setting, not the inherited one: a tab switch disables its parent's updates while the new page shows,
// and keeping that would leave the canvas blank for good.
class UpdatesSuspended {
public:
    explicit UpdatesSuspended(QWidget& widget)
        : widget_(widget), enabled_(!widget.testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        widget_.setUpdatesEnabled(false);
    }
    ~UpdatesSuspended() { widget_.setUpdatesEnabled(enabled_); }
    UpdatesSuspended(const UpdatesSuspended&) = delete;
    UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

private:
    QWidget& widget_;
    bool enabled_;
};

} // namespace

TGraphicNetwork::TGraphicNetwork(QWidget* parent) : QGraphicsView(parent) {
    showFlags_.fill(true);
    auto* surface = new QGraphicsScene(this);
    // Elements move all the time; a spatial index would be rebuilt on every drag.
    surface->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(surface);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setBackgroundBrush(Qt::white);
    setRenderHint(QPainter::Antialiasing, false);
    viewport()->setMouseTracking(true);
    for (Qt::Orientation kind : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar = kind == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, kind, bar](int action) {
            guardSlot([&] {
                const TScrollCode code = scrollCodeOf(action, bar->isSliderDown());
                HandleScroll(kind, code);
                if (code != TScrollCode::scTrack)
                    HandleScroll(kind, TScrollCode::scEndScroll);
            });
        });
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, kind] { guardSlot([&] { HandleScroll(kind, TScrollCode::scEndScroll); }); });
    }
    UpdateScrollRanges();
}

TGraphicNetwork::~TGraphicNetwork() {
    ClearNetwork();
    retired_.clear();
}

template <typename Element, typename Listed, typename... Args>
Element* TGraphicNetwork::Adopt(std::vector<Listed*>& list, const std::string& id, Args&&... args) {
    auto element = std::make_unique<Element>(*this, id, std::forward<Args>(args)...);
    Element* adopted = element.get();
    elements_.push_back(std::move(element));
    byId_.emplace(id, adopted);
    list.push_back(adopted);
    adopted->SetCaption(id);
    return adopted;
}

void TGraphicNetwork::CheckElementID(const std::string& id) const {
    if (id.empty())
        throw EGNIDError(platform::tr("ID required to create object."));
    if (byId_.contains(id))
        throw EGNIDError(platform::formatText(platform::tr("ID '%s' already exists on the network."), id));
}

TGraphicNetworkElement* TGraphicNetwork::FindElement(const std::string& id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

bool TGraphicNetwork::Holds(const TGraphicNetworkElement* element) const {
    return element && FindElement(element->GetID()) == element;
}

TGraphicNodeElement* TGraphicNetwork::FindNode(const std::string& id) const {
    return dynamic_cast<TGraphicNodeElement*>(FindElement(id));
}

TGraphicNode* TGraphicNetwork::AddNode(const std::string& id, int x, int y) {
    CheckElementID(id);
    TGraphicNode* node = Adopt<TGraphicNode>(nodes_, id);
    node->SetPosition(x, y);
    UpdateScrollRanges();
    return node;
}

TGraphicWaterTreatmentPlant* TGraphicNetwork::AddWaterTreatmentPlant(const std::string& id, int x, int y) {
    CheckElementID(id);
    TGraphicWaterTreatmentPlant* plant = Adopt<TGraphicWaterTreatmentPlant>(waterTreatmentPlants_, id);
    plant->SetPosition(x, y);
    UpdateScrollRanges();
    return plant;
}

TGraphicRiverNode* TGraphicNetwork::AddRiverNode(const std::string& id, int x, int y) {
    CheckElementID(id);
    TGraphicRiverNode* node = Adopt<TGraphicRiverNode>(riverNodes_, id);
    node->SetPosition(x, y);
    UpdateScrollRanges();
    return node;
}

TGraphicReservoir* TGraphicNetwork::AddReservoir(const std::string& id, int x, int y) {
    CheckElementID(id);
    TGraphicReservoir* reservoir = Adopt<TGraphicReservoir>(reservoirs_, id);
    reservoir->SetPosition(x, y);
    UpdateScrollRanges();
    return reservoir;
}

template <typename Line, typename Listed>
Line* TGraphicNetwork::AddLine(std::vector<Listed*>& list, const std::string& id, TGraphicNodeElement* node1,
                               TGraphicNodeElement* node2) {
    CheckElementID(id);
    if (!Holds(node1) || !Holds(node2))
        throw EGNNodeError(platform::tr("Invalid node."));
    if (node1 == node2)
        throw EGNNodeError(platform::tr("Circular pipe not allowed."));
    return Adopt<Line>(list, id, node1, node2);
}

TGraphicPipe* TGraphicNetwork::AddPipe(const std::string& id, TGraphicNodeElement* node1,
                                       TGraphicNodeElement* node2) {
    return AddLine<TGraphicPipe>(pipes_, id, node1, node2);
}

TGraphicPump* TGraphicNetwork::AddPump(const std::string& id, TGraphicNodeElement* node1,
                                       TGraphicNodeElement* node2) {
    return AddLine<TGraphicPump>(pipes_, id, node1, node2);
}

TGraphicTurbine* TGraphicNetwork::AddTurbine(const std::string& id, TGraphicNodeElement* node1,
                                             TGraphicNodeElement* node2) {
    return AddLine<TGraphicTurbine>(pipes_, id, node1, node2);
}

TGraphicRiver* TGraphicNetwork::AddRiver(const std::string& id, TGraphicNodeElement* node1,
                                         TGraphicNodeElement* node2) {
    return AddLine<TGraphicRiver>(rivers_, id, node1, node2);
}

TGraphicPipe* TGraphicNetwork::AddPipeByID(const std::string& id, const std::string& node1Id,
                                           const std::string& node2Id) {
    return AddPipe(id, FindNode(node1Id), FindNode(node2Id));
}

TGraphicPump* TGraphicNetwork::AddPumpByID(const std::string& id, const std::string& node1Id,
                                           const std::string& node2Id) {
    return AddPump(id, FindNode(node1Id), FindNode(node2Id));
}

TGraphicTurbine* TGraphicNetwork::AddTurbineByID(const std::string& id, const std::string& node1Id,
                                                 const std::string& node2Id) {
    return AddTurbine(id, FindNode(node1Id), FindNode(node2Id));
}

TGraphicRiver* TGraphicNetwork::AddRiverByID(const std::string& id, const std::string& node1Id,
                                             const std::string& node2Id) {
    return AddRiver(id, FindNode(node1Id), FindNode(node2Id));
}

template <typename Child, typename Listed, typename Parent>
Child* TGraphicNetwork::AddChild(std::vector<Listed*>& list, const std::string& id, Parent* parent) {
    CheckElementID(id);
    if (!Holds(parent))
        throw EGNNodeError(platform::tr("Invalid node."));
    Child* child = Adopt<Child>(list, id, parent);
    UpdateScrollRanges();
    return child;
}

TGraphicBorehole* TGraphicNetwork::AddBorehole(const std::string& id, TGraphicNodeElement* node) {
    return AddChild<TGraphicBorehole>(boreholes_, id, node);
}

TGraphicInflow* TGraphicNetwork::AddInflow(const std::string& id, TGraphicNodeElement* node) {
    return AddChild<TGraphicInflow>(inflows_, id, node);
}

TGraphicTarget* TGraphicNetwork::AddTarget(const std::string& id, TGraphicNetworkElement* element) {
    return AddChild<TGraphicTarget>(targets_, id, element);
}

TGraphicBorehole* TGraphicNetwork::AddBoreholeByID(const std::string& id, const std::string& nodeId) {
    return AddBorehole(id, FindNode(nodeId));
}

TGraphicInflow* TGraphicNetwork::AddInflowByID(const std::string& id, const std::string& nodeId) {
    return AddInflow(id, FindNode(nodeId));
}

TGraphicTarget* TGraphicNetwork::AddTargetByID(const std::string& id, const std::string& elementId) {
    return AddTarget(id, FindElement(elementId));
}

void TGraphicNetwork::DeleteAttachments(TGraphicNetworkElement& element) {
    const std::string id = element.GetID();
    if (element.GetTargetCount() > 0) {
        if (!recursiveDelete_)
            throw EGNTargetError(
                deletionRefusalMessage(kCannotDeleteElement, id, "Remove targets attached to it first."));
        for (int count = element.GetTargetCount(); count > 0; --count)
            DeleteElement(element.GetTarget(0));
    }
    auto* node = dynamic_cast<TGraphicNodeElement*>(&element);
    if (!node)
        return;
    if (!recursiveDelete_) {
        if (node->GetLineCount() > 0)
            throw EGNPipeError(
                deletionRefusalMessage(kCannotDeleteElement, id, "Remove lines attached to it first."));
        if (node->GetBoreholeCount() > 0)
            throw EGNBoreholeError(
                deletionRefusalMessage(kCannotDeleteElement, id, "Remove boreholes attached to it first."));
        if (node->GetInflowCount() > 0)
            throw EGNInflowError(
                deletionRefusalMessage(kCannotDeleteElement, id, "Remove inflows attached to it first."));
        return;
    }
    for (int count = node->GetBoreholeCount(); count > 0; --count)
        DeleteElement(node->GetBorehole(0));
    for (int count = node->GetInflowCount(); count > 0; --count)
        DeleteElement(node->GetInflow(0));
    for (int count = node->GetLineCount(); count > 0; --count)
        DeleteElement(node->GetLine(0));
}

void TGraphicNetwork::RemoveFromKindList(TGraphicNetworkElement& element) {
    switch (element.ElementType()) {
    case gnNode:
        removeFrom(nodes_, element);
        break;
    case gnWaterTreatmentPlant:
        removeFrom(waterTreatmentPlants_, element);
        break;
    case gnRiverNode:
        removeFrom(riverNodes_, element);
        break;
    case gnReservoir:
        removeFrom(reservoirs_, element);
        break;
    case gnPipe:
    case gnPump:
    case gnTurbine:
        removeFrom(pipes_, element);
        break;
    case gnRiver:
        removeFrom(rivers_, element);
        break;
    case gnBorehole:
        removeFrom(boreholes_, element);
        break;
    case gnInflow:
        removeFrom(inflows_, element);
        break;
    case gnTarget:
        removeFrom(targets_, element);
        break;
    }
}

bool TGraphicNetwork::DeleteElement(TGraphicNetworkElement* element) {
    // Compared by address only: the pointer may name an element that is long gone.
    const auto owned = std::find_if(elements_.begin(), elements_.end(),
                                    [element](const auto& candidate) { return candidate.get() == element; });
    if (!element || owned == elements_.end())
        return false;
    DeleteAttachments(*element);
    element->Release();
    RemoveFromKindList(*element);
    std::erase(selection_, element);
    byId_.erase(element->GetID());
    const auto position = std::find_if(elements_.begin(), elements_.end(), [element](const auto& candidate) {
        return candidate.get() == element;
    });
    retired_.push_back(std::move(*position));
    elements_.erase(position);
    ScheduleFlush();
    return true;
}

void TGraphicNetwork::ClearNetwork() {
    UpdatesSuspended suspended(*this);
    // Children before their parents, lines before their nodes: nothing is freed while something hangs on it.
    const auto release = [](const auto& list) {
        for (auto* element : list)
            element->Release();
    };
    release(targets_);
    release(pipes_);
    release(rivers_);
    release(boreholes_);
    release(inflows_);
    release(nodes_);
    release(waterTreatmentPlants_);
    release(riverNodes_);
    release(reservoirs_);
    RetireAll();
}

void TGraphicNetwork::RetireAll() {
    for (auto& element : elements_)
        retired_.push_back(std::move(element));
    elements_.clear();
    byId_.clear();
    selection_.clear();
    nodes_.clear();
    waterTreatmentPlants_.clear();
    riverNodes_.clear();
    reservoirs_.clear();
    pipes_.clear();
    rivers_.clear();
    boreholes_.clear();
    inflows_.clear();
    targets_.clear();
    ScheduleFlush();
}

void TGraphicNetwork::ScheduleFlush() {
    if (!retired_.empty())
        QTimer::singleShot(0, this, [this] { FlushRetired(); });
}

void TGraphicNetwork::FlushRetired() {
    if (handlersRunning_ > 0)
        flushWanted_ = true;
    else
        retired_.clear();
}

TGraphicNetwork::HandlerScope::~HandlerScope() {
    if (--canvas_.handlersRunning_ == 0 && canvas_.flushWanted_) {
        canvas_.flushWanted_ = false;
        canvas_.ScheduleFlush();
    }
}

void TGraphicNetwork::ClearSelection() {
    const std::vector<TGraphicNetworkElement*> selected = selection_;
    for (TGraphicNetworkElement* element : selected)
        element->SetSelected(false);
    selection_.clear();
}

int TGraphicNetwork::GetExtent(int side) const {
    if (!(side >= 0 && side <= 3))
        throw platform::Exception("Assertion failed (graphnet)");
    if (elements_.empty())
        return 0;
    switch (side) {
    case 0:
    case 2: {
        const auto start = [side](const TGraphicNetworkElement& e) { return side == 0 ? e.Y() : e.X(); };
        int least = start(*elements_.front());
        for (const auto& element : elements_)
            if (isDragType(element->ElementType()))
                least = std::min(least, start(*element));
        return least;
    }
    default: {
        int most = 0;
        for (const auto& element : elements_)
            if (isDragType(element->ElementType()))
                most = std::max(most, side == 1 ? element->Y() + element->Height()
                                                : element->X() + element->Width());
        return most;
    }
    }
}

void TGraphicNetwork::ShiftNetwork(int direction, int amount) {
    if (amount <= 0 || direction < 0 || direction > 3)
        return;
    if (direction == 0 || direction == 2) {
        // Never beyond the topmost or leftmost element.
        amount = std::min(amount, GetExtent(direction));
        if (amount <= 0)
            return;
        amount = -amount;
    }
    const bool vertical = direction <= 1;
    for (const auto& element : elements_)
        if (auto* node = dynamic_cast<TGraphicNodeElement*>(element.get()))
            node->SetPosition(node->CenterX() + (vertical ? 0 : amount),
                              node->CenterY() + (vertical ? amount : 0));
    UpdateScrollRanges();
}

void TGraphicNetwork::SnapToGrid(int dx, int dy) {
    if (!(dx >= 1 && dy >= 1))
        return;
    const auto snapped = [](int coordinate, int step) {
        return static_cast<int>(platform::roundHalfEven(double(coordinate) / step)) * step;
    };
    for (const auto& element : elements_)
        if (auto* node = dynamic_cast<TGraphicNodeElement*>(element.get())) {
            node->SetCenterX(snapped(node->CenterX(), dx));
            node->SetCenterY(snapped(node->CenterY(), dy));
        }
}

void TGraphicNetwork::SetDisplayMode(bool on) {
    if (on == displayMode_)
        return;
    displayMode_ = on;
    if (on)
        ClearSelection();
    else if (legendForm_)
        legendForm_->hide();
    for (const auto& element : elements_)
        element->SetDisplayMode(on);
}

void TGraphicNetwork::RefreshValues() {
    for (const auto& element : elements_)
        element->UpdateValueLabels();
    viewport()->repaint();
}

void TGraphicNetwork::SetShowFlag(TShowFlag flag, bool value) {
    bool& stored = showFlags_[static_cast<std::size_t>(flag)];
    if (stored == value)
        return;
    stored = value;
    const ShowFlagRule& rule = showFlagRule(flag);
    for (const auto& element : elements_)
        if (rule.kinds & (1u << element->ElementType()))
            rule.apply(*element, value);
}

TGraphicNode* TGraphicNetwork::GetNode(int index) const {
    return listItem(nodes_, index);
}
TGraphicWaterTreatmentPlant* TGraphicNetwork::GetWaterTreatmentPlant(int index) const {
    return listItem(waterTreatmentPlants_, index);
}
TGraphicRiverNode* TGraphicNetwork::GetRiverNode(int index) const {
    return listItem(riverNodes_, index);
}
TGraphicReservoir* TGraphicNetwork::GetReservoir(int index) const {
    return listItem(reservoirs_, index);
}
TGraphicPipe* TGraphicNetwork::GetPipe(int index) const {
    return listItem(pipes_, index);
}
TGraphicRiver* TGraphicNetwork::GetRiver(int index) const {
    return listItem(rivers_, index);
}
TGraphicBorehole* TGraphicNetwork::GetBorehole(int index) const {
    return listItem(boreholes_, index);
}
TGraphicInflow* TGraphicNetwork::GetInflow(int index) const {
    return listItem(inflows_, index);
}
TGraphicTarget* TGraphicNetwork::GetTarget(int index) const {
    return listItem(targets_, index);
}

TGraphicNetworkElement* TGraphicNetwork::GetElement(int index) const {
    if (!(index >= 0 && index < GetElementCount()))
        throw platform::ERangeError();
    return elements_[static_cast<std::size_t>(index)].get();
}

void TGraphicNetwork::SetBaseSize(int size) {
    if (size == baseSize_)
        return;
    baseSize_ = size;
    for (const auto& element : elements_)
        element->SetBaseSize(size);
}

void TGraphicNetwork::SetScale(int scale) {
    if (scale == scale_)
        return;
    scale_ = scale;
    for (const auto& element : elements_)
        element->SetScale(scale);
}

void TGraphicNetwork::SetScrollAperture(int aperture) {
    if (aperture == scrollAperture_)
        return;
    scrollAperture_ = aperture;
    UpdateScrollRanges();
}

QColor TGraphicNetwork::Color() const {
    return backgroundBrush().color();
}

void TGraphicNetwork::SetColor(const QColor& color) {
    setBackgroundBrush(color);
}

QPoint TGraphicNetwork::ToCanvasPoint(QPoint clientPoint) const {
    return clientPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TGraphicNetwork::ElementSelected(TGraphicNetworkElement& element) {
    if (displayMode_)
        return;
    if (singleSelection_) {
        const std::vector<TGraphicNetworkElement*> others = selection_;
        for (TGraphicNetworkElement* other : others)
            if (other != &element)
                other->SetSelected(false);
        selection_.clear();
    }
    if (std::find(selection_.begin(), selection_.end(), &element) == selection_.end())
        selection_.push_back(&element);
    if (OnElementSelected)
        OnElementSelected(element, element.ElementType());
}

void TGraphicNetwork::ElementDeselected(TGraphicNetworkElement& element) {
    std::erase(selection_, &element);
}

void TGraphicNetwork::ElementDoubleClicked(TGraphicNetworkElement& element) {
    if (OnElementDoubleClick)
        OnElementDoubleClick(element, element.ElementType());
}

void TGraphicNetwork::ElementDragged(TGraphicNetworkElement& element) {
    UpdateScrollRanges();
    if (OnElementDragged)
        OnElementDragged(element, element.ElementType());
}

void TGraphicNetwork::MouseMovedTo(QPoint canvasPoint) {
    FireMouseMove(Qt::NoButton, Qt::NoModifier, canvasPoint);
}

void TGraphicNetwork::FireMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                    QPoint canvasPoint) {
    if (OnMouseMove)
        OnMouseMove(buttons, modifiers, canvasPoint.x(), canvasPoint.y());
}

TFrmNetworkAlign& TGraphicNetwork::LayoutForm() {
    if (!layoutForm_)
        layoutForm_ = std::make_unique<TFrmNetworkAlign>(*this, this);
    return *layoutForm_;
}

void TGraphicNetwork::SetLayoutFormVisible(bool visible) {
    LayoutForm().setVisible(visible);
}

void TGraphicNetwork::SetLegendVisible(bool visible) {
    if (!displayMode_)
        return;
    if (!legendForm_)
        legendForm_ = std::make_unique<TFrmLegend>(this);
    legendForm_->setVisible(visible);
}

bool TGraphicNetwork::GetLegendVisible() const {
    return legendForm_ && legendForm_->isVisible();
}

void TGraphicNetwork::UpdateScrollRanges() {
    UpdateScrollRange(Qt::Horizontal, TScrollCode::scEndScroll, GetExtent(3), viewport()->width());
    UpdateScrollRange(Qt::Vertical, TScrollCode::scEndScroll, GetExtent(1), viewport()->height());
}

void TGraphicNetwork::UpdateScrollRange(Qt::Orientation kind, TScrollCode code, int extent, int clientSize) {
    if (code != TScrollCode::scEndScroll)
        return;
    const bool horizontal = kind == Qt::Horizontal;
    SetScrollRange(kind, horizontal ? horizontalScrollBar()->value() : verticalScrollBar()->value(), extent,
                   clientSize);
}

void TGraphicNetwork::SetScrollRange(Qt::Orientation kind, int position, int extent, int clientSize) {
    (kind == Qt::Horizontal ? horizontalRange_ : verticalRange_) =
        std::max(position + clientSize, extent) + scrollAperture_;
    ApplySceneRect();
}

void TGraphicNetwork::ShowNetworkTopLeft() {
    // The range is set for the new position before the bar moves there: a range left from an earlier,
    // wider scroll would give the thumbs a wrong size, a narrower one would stop the bar short.
    const int left = std::max(0, GetExtent(2) - scrollAperture_);
    const int top = std::max(0, GetExtent(0) - scrollAperture_);
    SetScrollRange(Qt::Horizontal, left, GetExtent(3), viewport()->width());
    SetScrollRange(Qt::Vertical, top, GetExtent(1), viewport()->height());
    horizontalScrollBar()->setValue(left);
    verticalScrollBar()->setValue(top);
}

void TGraphicNetwork::ApplySceneRect() {
    const QRectF rect(0, 0, horizontalRange_, verticalRange_);
    if (rect != sceneRect())
        setSceneRect(rect);
}

void TGraphicNetwork::HandleScroll(Qt::Orientation kind, TScrollCode code) {
    const bool horizontal = kind == Qt::Horizontal;
    UpdateScrollRange(kind, code, GetExtent(horizontal ? 3 : 1),
                      horizontal ? viewport()->width() : viewport()->height());
    if (!OnScroll)
        return;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    int position = bar->sliderPosition();
    OnScroll(kind, code, position);
    bar->setSliderPosition(position);
}

void TGraphicNetwork::mousePressEvent(QMouseEvent* event) {
    guardSlot([&] {
        QGraphicsView::mousePressEvent(event);
        CanvasPressed(*event);
    });
}

void TGraphicNetwork::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click on the canvas is a press like the first.
    guardSlot([&] {
        QGraphicsView::mouseDoubleClickEvent(event);
        CanvasPressed(*event);
    });
}

void TGraphicNetwork::CanvasPressed(QMouseEvent& event) {
    if (event.isAccepted())
        return; // an element took it
    canvasPressed_ = true;
    event.accept();
    if (OnMouseDown) {
        const QPoint point = ToCanvasPoint(event.position().toPoint());
        OnMouseDown(event.button(), event.modifiers(), point.x(), point.y());
    }
}

void TGraphicNetwork::mouseMoveEvent(QMouseEvent* event) {
    guardSlot([&] {
        // Reported first, so that moves over elements are seen too.
        FireMouseMove(event->buttons(), event->modifiers(), ToCanvasPoint(event->position().toPoint()));
        QGraphicsView::mouseMoveEvent(event);
        event->accept();
    });
}

void TGraphicNetwork::mouseReleaseEvent(QMouseEvent* event) {
    guardSlot([&] {
        QGraphicsView::mouseReleaseEvent(event);
        event->accept();
        if (!canvasPressed_)
            return;
        if (event->buttons() == Qt::NoButton)
            canvasPressed_ = false;
        if (OnMouseUp) {
            const QPoint point = ToCanvasPoint(event->position().toPoint());
            OnMouseUp(event->button(), event->modifiers(), point.x(), point.y());
        }
    });
}

void TGraphicNetwork::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    guardSlot([&] { UpdateScrollRanges(); });
}

} // namespace ui
