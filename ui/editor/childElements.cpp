#include "ui/editor/childElements.h"

#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "ui/common/bgrColor.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/graphicNetworkErrors.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

const QColor kAqua = colorFromBgr(0xFFFF00);
const QColor kTeal = colorFromBgr(0xC8C800);
const QColor kGreen = colorFromBgr(0x00FF00);
const QColor kBlue = colorFromBgr(0xFF0000);

int rounded(double value) {
    return static_cast<int>(platform::roundHalfEven(value));
}

double lengthOf(QPoint vector) {
    return std::hypot(double(vector.x()), double(vector.y()));
}

template <typename Error, typename Parent>
const std::string& checkedChildId(const std::string& id, const Parent* parent) {
    if (!parent)
        throw Error(platform::tr("Invalid node."));
    return id;
}

// Targets hang on nodes and lines only; anything else has no anchor for them.
const std::string& checkedTargetId(const std::string& id, const TGraphicNetworkElement* parent) {
    if (!parent || !(isNodeType(parent->ElementType()) || isLineType(parent->ElementType())))
        throw EGNTargetError(platform::tr("Invalid node."));
    return id;
}

QPainterPath connectorAndCircle(QPoint anchor, QPoint symbol, int connectorWidth, int halfSize) {
    QPainterPath connector;
    connector.moveTo(anchor);
    connector.lineTo(symbol);
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(connectorWidth, 1));
    QPainterPath mask = stroker.createStroke(connector);
    QPainterPath circle;
    circle.addEllipse(QPointF(symbol), halfSize + 1, halfSize + 1);
    return mask.united(circle);
}

} // namespace

TGraphicChildElement::TGraphicChildElement(TGraphicNetwork& canvas, const std::string& id,
                                           TNetworkElementType type)
    : TGraphicDragElement(canvas, id, type) {}

void TGraphicChildElement::FinishConstruction() {
    UpdateSize();
    StoreLabelOffset(QPoint(0, HalfSize() + 10));
    directionX_ = 0;
    directionY_ = -1; // straight down, y stored negated
    KeepDistance();
    SetCenterY(CenterY() + 10);
    BringElementToFront();
}

int TGraphicChildElement::CalcConnectorWidth() const {
    return rounded(Size() / 3.0);
}

void TGraphicChildElement::UpdateSize() {
    const int size = (2 * BaseSize() + 2) / 3 * Scale();
    if (size != Size()) {
        SetSymbolSize(size);
        connectorWidth_ = CalcConnectorWidth();
        UpdateBounds();
    } else if (const int width = CalcConnectorWidth(); width != connectorWidth_) {
        connectorWidth_ = width;
        RedrawMask();
        Repaint();
    }
}

void TGraphicChildElement::UpdateBounds() {
    const int cx = CenterX();
    const int cy = CenterY();
    const int half = HalfSize();
    const int width = std::abs(cx) + Size();
    const int height = std::abs(cy) + Size();
    const QPoint anchor = AnchorPoint();
    const auto place = [half](int offset, int anchorAt, int extent, int& itemStart, int& anchorIn,
                              int& symbolIn) {
        if (offset <= 0) {
            itemStart = anchorAt + offset - half;
            anchorIn = extent - half;
            symbolIn = half;
        } else {
            itemStart = anchorAt - half;
            anchorIn = half;
            symbolIn = extent - half;
        }
    };
    int left = 0, top = 0;
    place(cx, anchor.x(), width, left, anchorX_, symbolX_);
    place(cy, anchor.y(), height, top, anchorY_, symbolY_);
    SetControlSize(width, height);
    SetCanvasLeft(left);
    SetCanvasTop(top);
    const QPoint toSymbol = SymbolPoint() - AnchorInItem();
    const double length = lengthOf(toSymbol);
    if (length == 0) {
        directionX_ = 1;
        directionY_ = 0;
    } else {
        directionX_ = toSymbol.x() / length;
        directionY_ = -toSymbol.y() / length;
    }
    RedrawMask();
    Repaint();
}

void TGraphicChildElement::UpdateLabelPosition() {
    CaptionLabel().SetCenterX(X() + symbolX_ + LabelOffset().x());
    CaptionLabel().SetCenterY(Y() + symbolY_ + LabelOffset().y());
}

void TGraphicChildElement::KeepDistance() {
    const int distance = MinDistance();
    if (distance > lengthOf(SymbolPoint() - AnchorInItem()))
        SetPosition(rounded(distance * directionX_), rounded(-distance * directionY_));
}

QPainterPath TGraphicChildElement::DrawMask() const {
    return connectorAndCircle(AnchorInItem(), SymbolPoint(), connectorWidth_, HalfSize());
}

void TGraphicChildElement::MouseDown(Qt::MouseButton button, QPoint point) {
    TGraphicDragElement::MouseDown(button, point);
    // The connector can be clicked, which selects, but not dragged.
    if (button == Qt::LeftButton && lengthOf(point - SymbolCenter()) > HalfSize())
        MouseUp(Qt::LeftButton, point);
}

TGraphicTarget::TGraphicTarget(TGraphicNetwork& canvas, const std::string& id, TGraphicNetworkElement* parent)
    : TGraphicChildElement(canvas, checkedTargetId(id, parent), gnTarget), parent_(parent) {
    parent->AddTarget(*this);
    SetShowName(canvas.GetShowFlag(TShowFlag::ShowTargetName));
    FinishConstruction();
}

QPoint TGraphicTarget::AnchorPoint() const {
    if (const auto* node = dynamic_cast<const TGraphicNodeElement*>(parent_))
        return QPoint(node->CenterX(), node->CenterY());
    const auto& line = static_cast<const TGraphicPolylineElement&>(*parent_);
    const TGraphicNodeElement& from = line.UpstreamNode();
    const TGraphicNodeElement& to = line.DownstreamNode();
    return QPoint(rounded((from.CenterX() + to.CenterX()) / 2.0),
                  rounded((from.CenterY() + to.CenterY()) / 2.0));
}

int TGraphicTarget::MinDistance() const {
    if (const auto* node = dynamic_cast<const TGraphicNodeElement*>(parent_))
        return node->GetHalfSize() + HalfSize();
    return HalfSize();
}

void TGraphicTarget::BringElementToFront() {
    TGraphicChildElement::BringElementToFront();
    parent_->BringElementToFront();
}

void TGraphicTarget::Release() {
    CheckNoTargets();
    parent_->RemoveTarget(*this);
    TGraphicChildElement::Release();
}

void TGraphicTarget::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const int half = HalfSize();
    const QPoint s = SymbolPoint();
    painter->setPen(QPen(Qt::red, Selected() ? 2 : 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(AnchorInItem(), s);
    painter->drawEllipse(QRect(s.x() - half, s.y() - half, 2 * half, 2 * half));
    painter->drawLine(s.x() - half + 4, s.y(), s.x() - half, s.y());
    painter->drawLine(s.x() + half - 4, s.y(), s.x() + half, s.y());
    painter->drawLine(s.x(), s.y() - half + 4, s.x(), s.y() - half);
    painter->drawLine(s.x(), s.y() + half - 4, s.x(), s.y() + half);
}

TGraphicInflowElement::TGraphicInflowElement(TGraphicNetwork& canvas, const std::string& id,
                                             TNetworkElementType type, TGraphicNodeElement* node)
    : TGraphicChildElement(canvas, id, type), currentLabel_(MakeValueLabel(kAqua)),
      showCurrentValue_(canvas.GetShowFlag(TShowFlag::ShowCurrentPumpValue)),
      showMaxValue_(canvas.GetShowFlag(TShowFlag::ShowMaxPumpValue)), parentNode_(node),
      maximumLabel_(MakeValueLabel(kTeal)) {}

QPoint TGraphicInflowElement::AnchorPoint() const {
    return QPoint(parentNode_->CenterX(), parentNode_->CenterY());
}

int TGraphicInflowElement::MinDistance() const {
    int distance = parentNode_->GetHalfSize() + HalfSize();
    // Room for the value labels between the node and the symbol.
    if (DisplayMode())
        distance += maximumLabel_->Height() + currentLabel_->Height() + 20;
    return distance;
}

int TGraphicInflowElement::CalcConnectorWidth() const {
    if (!(DisplayMode() && FlowsBound()))
        return TGraphicChildElement::CalcConnectorWidth();
    const double maximum = *maximum_ > 0 ? std::min(*maximum_, 1e12) : 0; // NaN and missing count as 0
    return std::min(2 * Scale() * (rounded(std::sqrt(maximum)) + 2), Size() - 2);
}

void TGraphicInflowElement::BindFlowValues(const double* maximum, const double* current) {
    maximum_ = maximum;
    current_ = current;
    ownValuesBound_ = maximum && current;
    SetDisplayMode(DisplayMode());
}

void TGraphicInflowElement::ApplyLabelVisibility() {
    const bool shown = DisplayMode() && FlowsBound();
    currentLabel_->setVisible(shown && showCurrentValue_);
    maximumLabel_->setVisible(shown && ShowsMaximum() && showMaxValue_);
}

void TGraphicInflowElement::SetShowMaxValue(bool show) {
    showMaxValue_ = show;
    ApplyLabelVisibility();
}

void TGraphicInflowElement::SetShowCurrentValue(bool show) {
    showCurrentValue_ = show;
    ApplyLabelVisibility();
}

void TGraphicInflowElement::PlaceValueLabels() {
    if (!DisplayMode())
        return;
    const double reach = HalfSize() + kLabelReferenceOffset + 10;
    const QPointF unit(Direction().x(), -Direction().y());
    const QPointF anchor = QPointF(SymbolCenter()) - unit * reach;
    const int left = rounded(anchor.x()) - kLabelReferenceOffset;
    const int top = rounded(anchor.y());
    maximumLabel_->SetPosition(left, top);
    currentLabel_->SetPosition(left, top - currentLabel_->Height());
    PlaceCommonLabels(left, top + currentLabel_->Height());
}

void TGraphicInflowElement::UpdateValueLabels() {
    if (FlowsBound()) {
        UpdateSize();
        maximumLabel_->SetText(ValueText(*maximum_));
        currentLabel_->SetText(ValueText(*current_));
    }
    TGraphicChildElement::UpdateValueLabels();
}

void TGraphicInflowElement::UpdateLayout() {
    TGraphicChildElement::UpdateLayout();
    PlaceValueLabels();
}

void TGraphicInflowElement::SetDisplayMode(bool on) {
    TGraphicChildElement::SetDisplayMode(on);
    if (on) {
        for (TValueLabel* label : {maximumLabel_.get(), currentLabel_.get()})
            RaiseItem(*label);
        BringCommonLabelsToFront();
        KeepDistance();
        PlaceValueLabels();
    }
    UpdateSize();
    ApplyLabelVisibility();
}

void TGraphicInflowElement::BringElementToFront() {
    TGraphicChildElement::BringElementToFront();
    parentNode_->BringElementToFront();
    RaiseItem(*maximumLabel_);
    RaiseItem(*currentLabel_);
    BringCommonLabelsToFront();
}

void TGraphicInflowElement::MouseMove(QPoint point) {
    TGraphicChildElement::MouseMove(point);
    if (Dragging())
        PlaceValueLabels();
}

void TGraphicInflowElement::CollectShownValues(std::vector<double>& values) const {
    TGraphicChildElement::CollectShownValues(values);
    if (FlowsBound())
        values.insert(values.end(), {*maximum_, *current_});
}

QColor TGraphicInflowElement::ConnectorColor() const {
    if (!DisplayMode())
        return kBlue;
    if (!FlowsBound() || *maximum_ == 0 || !(*current_ <= *maximum_))
        return Qt::white;
    const double share = std::clamp(*current_ * 255 / *maximum_, 0.0, 255.0);
    return QColor(255, 255 - rounded(share), 255);
}

void TGraphicInflowElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QPoint anchor = AnchorInItem();
    const QPoint symbol = SymbolPoint();
    const int width = ConnectorWidth();
    painter->setPen(QPen(Qt::black, std::max(width, 1), Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(anchor, symbol);
    if (width > 2) {
        painter->setPen(QPen(ConnectorColor(), width - 2, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(anchor, symbol);
    }
    const bool red = DisplayMode() ? FailureShown() : Selected();
    const QPen pen = red ? QPen(Qt::red, 2) : QPen(Qt::black, 1);
    const qreal half = HalfSize() - pen.widthF() / 2;
    painter->setPen(pen);
    painter->setBrush(SymbolFill());
    painter->drawEllipse(QPointF(symbol), half, half);
}

TGraphicBorehole::TGraphicBorehole(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* node)
    : TGraphicInflowElement(canvas, checkedChildId<EGNBoreholeError>(id, node), gnBorehole, node) {
    node->AddBorehole(*this);
    SetShowFailure(canvas.GetShowFlag(TShowFlag::ShowBoreholeFailure));
    SetShowName(canvas.GetShowFlag(TShowFlag::ShowBoreholeName));
    FinishConstruction();
}

void TGraphicBorehole::Release() {
    CheckNoTargets();
    ParentNode().RemoveBorehole(*this);
    TGraphicInflowElement::Release();
}

QColor TGraphicBorehole::SymbolFill() const {
    return kGreen;
}

TGraphicInflow::TGraphicInflow(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* node)
    : TGraphicInflowElement(canvas, checkedChildId<EGNInflowError>(id, node), gnInflow, node) {
    node->AddInflow(*this);
    SetShowName(canvas.GetShowFlag(TShowFlag::ShowInflowName));
    FinishConstruction();
}

void TGraphicInflow::Release() {
    CheckNoTargets();
    ParentNode().RemoveInflow(*this);
    TGraphicInflowElement::Release();
}

QColor TGraphicInflow::SymbolFill() const {
    return kAqua;
}

} // namespace ui
