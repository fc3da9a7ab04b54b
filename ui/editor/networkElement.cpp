#include "ui/editor/networkElement.h"

#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "ui/common/bgrColor.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/childElements.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/graphicNetworkErrors.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <algorithm>

namespace ui {

namespace {

// Label backgrounds of the aggregated target value (light red) and of the deficit (red).
const QColor kTargetValueBackground = colorFromBgr(0xC8C8FF);
const QColor kMissingVolumeBackground = colorFromBgr(0x6464FF);

QPoint canvasPoint(const QGraphicsSceneMouseEvent& event) {
    return event.scenePos().toPoint();
}

} // namespace

TGraphicNetworkElement::TGraphicNetworkElement(TGraphicNetwork& canvas, const std::string& id,
                                               TNetworkElementType type)
    : canvas_(canvas), type_(type), name_("ne" + id), baseSize_(canvas.BaseSize()), scale_(canvas.Scale()),
      displayMode_(canvas.DisplayMode()), showTargetValue_(canvas.GetShowFlag(TShowFlag::ShowTargetValue)),
      showTargetMissingVolume_(canvas.GetShowFlag(TShowFlag::ShowTargetMissingVolume)),
      captionLabel_(std::make_unique<TGraphicNetworkLabel>(*this)),
      targetValueLabel_(std::make_unique<TValueLabel>(kTargetValueBackground)),
      missingVolumeLabel_(std::make_unique<TValueLabel>(kMissingVolumeBackground)) {
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::AllButtons);
    canvas_.scene()->addItem(this);
    RaiseItem(*this); // a new element lies above the older ones

    captionLabel_->SetFont(labelFont(fontSize_));
    captionLabel_->setVisible(false);
    canvas_.scene()->addItem(captionLabel_.get());
    RaiseItem(*captionLabel_);

    for (TValueLabel* label : {targetValueLabel_.get(), missingVolumeLabel_.get()}) {
        label->setFont(labelFont(fontSize_));
        label->setVisible(false);
        canvas_.scene()->addItem(label);
        RaiseItem(*label);
    }
}

TGraphicNetworkElement::~TGraphicNetworkElement() = default;

void TGraphicNetworkElement::SetSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    QFont font = captionLabel_->font();
    font.setBold(selected);
    captionLabel_->SetFont(font);
    if (selected)
        canvas_.ElementSelected(*this);
    else
        canvas_.ElementDeselected(*this);
    Repaint();
}

void TGraphicNetworkElement::SetCaption(const std::string& caption) {
    caption_ = caption;
    captionLabel_->SetText(QString::fromStdString(caption));
    UpdateCaptionVisibility();
}

void TGraphicNetworkElement::SetShowName(bool show) {
    showName_ = show;
    UpdateCaptionVisibility();
}

void TGraphicNetworkElement::UpdateCaptionVisibility() {
    captionLabel_->setVisible(showName_ && !caption_.empty());
}

void TGraphicNetworkElement::SetLabelOffset(QPoint offset) {
    labelOffset_ = offset;
    UpdateLabelPosition();
}

void TGraphicNetworkElement::SetFontSize(int size) {
    fontSize_ = size;
    QFont font = captionLabel_->font();
    font.setPointSize(size);
    captionLabel_->SetFont(font);
}

void TGraphicNetworkElement::SetShowFailure(bool show) {
    if (show == showFailure_)
        return;
    showFailure_ = show;
    Repaint();
}

void TGraphicNetworkElement::SetCanvasLeft(int x) {
    x_ = x;
    setPos(x_, y_);
}

void TGraphicNetworkElement::SetCanvasTop(int y) {
    y_ = y;
    setPos(x_, y_);
}

void TGraphicNetworkElement::SetScale(int scale) {
    scale_ = scale;
    UpdateSize();
}

void TGraphicNetworkElement::SetBaseSize(int size) {
    baseSize_ = size;
    UpdateSize();
}

void TGraphicNetworkElement::SetDisplayMode(bool on) {
    displayMode_ = on;
    Repaint();
}

void TGraphicNetworkElement::AddTarget(TGraphicTarget& target) {
    if (std::find(targets_.begin(), targets_.end(), &target) != targets_.end())
        throw EGNTargetError(platform::tr("Target already exists."));
    targets_.push_back(&target);
}

void TGraphicNetworkElement::RemoveTarget(TGraphicTarget& target) {
    std::erase(targets_, &target);
}

TGraphicTarget* TGraphicNetworkElement::GetTarget(int index) const {
    if (!(index >= 0 && index < GetTargetCount()))
        throw platform::ERangeError();
    return targets_[static_cast<std::size_t>(index)];
}

void TGraphicNetworkElement::SetShowTargetValue(bool show) {
    showTargetValue_ = show;
    if (show && displayMode_)
        UpdateValueLabels();
    else
        targetValueLabel_->setVisible(false);
}

void TGraphicNetworkElement::SetShowTargetMissingVolume(bool show) {
    showTargetMissingVolume_ = show;
    if (show && displayMode_)
        UpdateValueLabels();
    else
        missingVolumeLabel_->setVisible(false);
}

void TGraphicNetworkElement::BindTargetValues(const bool* hasTarget, const bool* targetFailed,
                                              const double* targetValue, const double* missingVolume) {
    hasTarget_ = hasTarget;
    targetFailed_ = targetFailed;
    targetValue_ = targetValue;
    missingVolume_ = missingVolume;
    targetValuesBound_ = hasTarget && targetFailed && targetValue && missingVolume;
    SetDisplayMode(displayMode_);
}

void TGraphicNetworkElement::CollectShownValues(std::vector<double>& values) const {
    if (targetValuesBound_) {
        values.push_back(*hasTarget_);
        values.push_back(*targetFailed_);
    }
}

bool TGraphicNetworkElement::FailureShown() const {
    return targetValuesBound_ && showFailure_ && *hasTarget_ && *targetFailed_;
}

void TGraphicNetworkElement::UpdateValueLabels() {
    std::vector<double> shown;
    CollectShownValues(shown);
    if (shown != shownValues_) {
        shownValues_ = std::move(shown);
        Repaint();
    }
    RefreshCommonLabels();
}

void TGraphicNetworkElement::RefreshCommonLabels() {
    if (!displayMode_ || !targetValuesBound_ || !*hasTarget_) {
        targetValueLabel_->setVisible(false);
        missingVolumeLabel_->setVisible(false);
        return;
    }
    const bool valueShown = showTargetValue_ && *targetValue_ > 0;
    if (valueShown)
        targetValueLabel_->SetText(ValueText(*targetValue_));
    targetValueLabel_->setVisible(valueShown);
    const bool missingShown = *targetFailed_ && showTargetMissingVolume_ && *missingVolume_ > 0;
    if (missingShown)
        missingVolumeLabel_->SetText(ValueText(*missingVolume_));
    missingVolumeLabel_->setVisible(missingShown);
}

void TGraphicNetworkElement::PlaceCommonLabels(int left, int top) {
    targetValueLabel_->SetPosition(left, top);
    missingVolumeLabel_->SetPosition(left, top + targetValueLabel_->Height());
}

void TGraphicNetworkElement::BringCommonLabelsToFront() {
    RaiseItem(*targetValueLabel_);
    RaiseItem(*missingVolumeLabel_);
}

void TGraphicNetworkElement::RaiseItem(QGraphicsItem& item) const {
    item.setZValue(canvas_.NextZ());
}

QString TGraphicNetworkElement::ValueText(double value) {
    return QString::fromStdString(platform::formatText("%f", value));
}

void TGraphicNetworkElement::UpdateLayout() {
    UpdateBounds();
    UpdateLabelPosition();
    for (TGraphicTarget* target : targets_)
        target->UpdateLayout();
}

void TGraphicNetworkElement::BringElementToFront() {
    RaiseItem(*this);
    RaiseItem(*captionLabel_);
}

void TGraphicNetworkElement::CheckNoTargets() const {
    if (!targets_.empty())
        throw EGNTargetError(
            deletionRefusalMessage(kCannotDeleteElement, GetID(), "Remove targets attached to it first."));
}

void TGraphicNetworkElement::Release() {
    CheckNoTargets();
    std::vector<QGraphicsItem*> items{this, captionLabel_.get(), targetValueLabel_.get(),
                                      missingVolumeLabel_.get()};
    items.insert(items.end(), kindLabels_.begin(), kindLabels_.end());
    for (QGraphicsItem* item : items)
        if (item->scene())
            item->scene()->removeItem(item);
    data_ = nullptr;
}

std::unique_ptr<TValueLabel> TGraphicNetworkElement::MakeValueLabel(QColor background, QColor text) {
    auto label = std::make_unique<TValueLabel>(background);
    label->SetTextColor(text);
    label->setFont(labelFont(fontSize_));
    label->setVisible(false);
    canvas_.scene()->addItem(label.get());
    kindLabels_.push_back(label.get());
    return label;
}

QRectF TGraphicNetworkElement::boundingRect() const {
    return QRectF(0, 0, width_, height_);
}

void TGraphicNetworkElement::RedrawMask() {
    mask_ = DrawMask();
}

void TGraphicNetworkElement::SetControlSize(int width, int height) {
    if (width == width_ && height == height_)
        return;
    prepareGeometryChange();
    width_ = width;
    height_ = height;
}

void TGraphicNetworkElement::SetSymbolSize(int size) {
    size_ = size;
    halfSize_ = static_cast<int>(platform::roundHalfEven(size / 2.0));
}

void TGraphicNetworkElement::DoMouseEnter() {
    if (OnMouseEnter)
        OnMouseEnter(*this);
}

void TGraphicNetworkElement::DoMouseLeave() {
    if (OnMouseLeave)
        OnMouseLeave(*this);
}

void TGraphicNetworkElement::MouseDown(Qt::MouseButton, QPoint) {
    BringElementToFront();
}

void TGraphicNetworkElement::MouseMove(QPoint) {}

void TGraphicNetworkElement::MouseUp(Qt::MouseButton button, QPoint) {
    if (button == Qt::LeftButton && !selected_ && !displayMode_)
        SetSelected(true);
}

void TGraphicNetworkElement::DblClick() {
    canvas_.ElementDoubleClicked(*this);
    UpdateFromData();
}

void TGraphicNetworkElement::CaptionMouseDown(Qt::MouseButton button, QPoint point) {
    captionDownPoint_ = point;
    if (button == Qt::LeftButton) {
        captionDragging_ = true;
        captionDragStart_ = labelOffset_;
    }
}

void TGraphicNetworkElement::CaptionMouseMove(QPoint point) {
    if (!captionDragging_)
        return;
    labelOffset_ += point - captionDownPoint_;
    UpdateLabelPosition();
}

void TGraphicNetworkElement::CaptionMouseUp(Qt::MouseButton button, QPoint point) {
    if (button == Qt::LeftButton) {
        // A moved caption changes the layout the scenario keeps, as a moved element does.
        const bool moved = captionDragging_ && labelOffset_ != captionDragStart_;
        captionDragging_ = false;
        if (!displayMode_)
            SetSelected(true);
        if (moved)
            canvas_.ElementDragged(*this);
    } else if (button == Qt::RightButton && point == captionDownPoint_) {
        SetShowName(false);
    }
}

void TGraphicNetworkElement::CaptionDblClick() {
    DblClick();
    captionDragging_ = false;
}

template <typename Body> void TGraphicNetworkElement::HandleEvent(Body&& body) {
    TGraphicNetwork::HandlerScope scope(canvas_);
    guardSlot(std::forward<Body>(body));
}

void TGraphicNetworkElement::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    HandleEvent([&] { MouseDown(event->button(), canvasPoint(*event)); });
}

void TGraphicNetworkElement::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    HandleEvent([&] { MouseMove(canvasPoint(*event)); });
}

void TGraphicNetworkElement::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    HandleEvent([&] { MouseUp(event->button(), canvasPoint(*event)); });
}

void TGraphicNetworkElement::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    // The owner opens a modal form in the notification: the grab must not outlive it.
    ungrabMouse();
    if (event->button() == Qt::LeftButton)
        HandleEvent([&] { DblClick(); });
}

void TGraphicNetworkElement::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
    HandleEvent([&] { DoMouseEnter(); });
}

void TGraphicNetworkElement::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    HandleEvent([&] { DoMouseLeave(); });
}

void TGraphicNetworkElement::CaptionEvent(const std::function<void()>& body) {
    HandleEvent(body);
}

} // namespace ui
