#include "ui/editor/nodeElements.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "ui/common/bgrColor.h"
#include "ui/editor/childElements.h"
#include "ui/editor/elementLists.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/graphicNetworkErrors.h"
#include "ui/editor/polylineElements.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace ui {

namespace {

template <typename T, typename Error>
void attachOnce(std::vector<T*>& list, T& element, const char* message) {
    if (std::find(list.begin(), list.end(), &element) != list.end())
        throw Error(platform::tr(message));
    list.push_back(&element);
}

const QColor kMaroon = colorFromBgr(0x000080);
const QColor kAqua = colorFromBgr(0xFFFF00);
const QColor kWaterTreatmentPlantFill = colorFromBgr(0xE1E1BB);

} // namespace

TGraphicNodeElement::TGraphicNodeElement(TGraphicNetwork& canvas, const std::string& id,
                                         TNetworkElementType type)
    : TGraphicDragElement(canvas, id, type) {}

void TGraphicNodeElement::FinishConstruction() {
    UpdateSize();
    SetLabelOffset(QPoint(0, -HalfSize() - 10));
}

void TGraphicNodeElement::AddLine(TGraphicPolylineElement& line) {
    attachOnce<TGraphicPolylineElement, EGNPipeError>(lines_, line, "Line already exists.");
}

void TGraphicNodeElement::RemoveLine(TGraphicPolylineElement& line) {
    std::erase(lines_, &line);
}

TGraphicPolylineElement* TGraphicNodeElement::GetLine(int index) const {
    return listItem(lines_, index);
}

void TGraphicNodeElement::AddBorehole(TGraphicBorehole& borehole) {
    attachOnce<TGraphicBorehole, EGNBoreholeError>(boreholes_, borehole, "Borehole already exists.");
}

void TGraphicNodeElement::RemoveBorehole(TGraphicBorehole& borehole) {
    std::erase(boreholes_, &borehole);
}

TGraphicBorehole* TGraphicNodeElement::GetBorehole(int index) const {
    return listItem(boreholes_, index);
}

void TGraphicNodeElement::AddInflow(TGraphicInflow& inflow) {
    attachOnce<TGraphicInflow, EGNInflowError>(inflows_, inflow, "Inflow already exists.");
}

void TGraphicNodeElement::RemoveInflow(TGraphicInflow& inflow) {
    std::erase(inflows_, &inflow);
}

TGraphicInflow* TGraphicNodeElement::GetInflow(int index) const {
    return listItem(inflows_, index);
}

void TGraphicNodeElement::SetCenterX(int x) {
    TGraphicDragElement::SetCenterX(ClampToHalfSize(x));
}

void TGraphicNodeElement::SetCenterY(int y) {
    TGraphicDragElement::SetCenterY(ClampToHalfSize(y));
}

void TGraphicNodeElement::SetPosition(int x, int y) {
    TGraphicDragElement::SetPosition(ClampToHalfSize(x), ClampToHalfSize(y));
}

int TGraphicNodeElement::KindSize() const {
    return BaseSize() * Scale();
}

void TGraphicNodeElement::UpdateSize() {
    int size = KindSize();
    for (const TGraphicPolylineElement* line : lines_)
        size = std::max(size, line->BundleWidth());
    SetSymbolSize(size);
    if (size == lastSize_)
        return;
    SetControlSize(size, size);
    RedrawMask();
    UpdateBounds();
    if (size > lastSize_) {
        for (TGraphicBorehole* borehole : boreholes_)
            borehole->KeepDistance();
        for (TGraphicInflow* inflow : inflows_)
            inflow->KeepDistance();
        for (int i = 0; i < GetTargetCount(); ++i)
            GetTarget(i)->KeepDistance();
    }
    lastSize_ = size;
}

void TGraphicNodeElement::UpdateValueLabels() {
    PlaceCommonLabels(X() + 1, Y() + Height() + 1);
    TGraphicNetworkElement::UpdateValueLabels();
}

void TGraphicNodeElement::UpdateBounds() {
    SetCanvasTop(CenterY() - HalfSize());
    SetCanvasLeft(CenterX() - HalfSize());
    Repaint();
    if (DisplayMode())
        UpdateValueLabels();
}

void TGraphicNodeElement::UpdateLabelPosition() {
    CaptionLabel().SetCenterX(X() + HalfSize() + LabelOffset().x());
    CaptionLabel().SetCenterY(Y() + HalfSize() + LabelOffset().y());
}

void TGraphicNodeElement::UpdateLayout() {
    TGraphicDragElement::UpdateLayout();
    for (TGraphicPolylineElement* line : lines_)
        line->UpdateLayout();
    for (TGraphicBorehole* borehole : boreholes_)
        borehole->UpdateLayout();
    for (TGraphicInflow* inflow : inflows_)
        inflow->UpdateLayout();
}

void TGraphicNodeElement::Release() {
    const std::string id = GetID();
    if (!lines_.empty())
        throw EGNPipeError(
            deletionRefusalMessage(kCannotDeleteNode, id, "Remove lines attached to it first."));
    if (!boreholes_.empty())
        throw EGNBoreholeError(
            deletionRefusalMessage(kCannotDeleteNode, id, "Remove boreholes attached to it first."));
    if (!inflows_.empty())
        throw EGNInflowError(
            deletionRefusalMessage(kCannotDeleteNode, id, "Remove inflows attached to it first."));
    TGraphicDragElement::Release();
}

void TGraphicNodeElement::MouseDown(Qt::MouseButton button, QPoint point) {
    TGraphicDragElement::MouseDown(button, point);
    // What is attached stays visible above the node.
    for (TGraphicPolylineElement* line : lines_)
        line->BringElementToFront();
    for (TGraphicBorehole* borehole : boreholes_)
        borehole->BringElementToFront();
    for (TGraphicInflow* inflow : inflows_)
        inflow->BringElementToFront();
    for (int i = 0; i < GetTargetCount(); ++i)
        GetTarget(i)->BringElementToFront();
}

void TGraphicNodeElement::DoMouseEnter() {
    if (Canvas().HighlightNodes()) {
        highlighted_ = true;
        Repaint();
    }
    TGraphicDragElement::DoMouseEnter();
}

void TGraphicNodeElement::DoMouseLeave() {
    if (highlighted_) {
        highlighted_ = false;
        Repaint();
    }
    TGraphicDragElement::DoMouseLeave();
}

QPainterPath TGraphicNodeElement::DrawMask() const {
    QPainterPath mask;
    mask.addEllipse(QRectF(0, 0, Size(), Size()));
    return mask;
}

QPen TGraphicNodeElement::SymbolPen() const {
    const bool red = DisplayMode() ? FailureShown() : Selected();
    return red ? QPen(Qt::red, 2) : QPen(Qt::black, 1);
}

QColor TGraphicNodeElement::HighlightedFill(QColor fill) const {
    return !DisplayMode() && highlighted_ ? QGuiApplication::palette().color(QPalette::Highlight) : fill;
}

void TGraphicNodeElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QPen pen = SymbolPen();
    const qreal inset = pen.widthF() / 2;
    painter->setPen(pen);
    painter->setBrush(HighlightedFill(FillColor()));
    painter->drawEllipse(QRectF(0, 0, Size(), Size()).adjusted(inset, inset, -inset, -inset));
    PaintDecoration(*painter, pen);
}

TConsumerNodeElement::TConsumerNodeElement(TGraphicNetwork& canvas, const std::string& id,
                                           TNetworkElementType type, QColor fill)
    : TGraphicNodeElement(canvas, id, type), fill_(fill) {}

void TConsumerNodeElement::BindConsumptionFlag(const bool* consumption) {
    consumption_ = consumption;
    ownValuesBound_ = consumption != nullptr;
    Repaint();
}

void TConsumerNodeElement::SetShowConsumption(bool show) {
    if (show == showConsumption_)
        return;
    showConsumption_ = show;
    Repaint();
}

QColor TConsumerNodeElement::FillColor() const {
    return DisplayMode() && consumption_ && *consumption_ && showConsumption_ ? kMaroon : fill_;
}

void TConsumerNodeElement::CollectShownValues(std::vector<double>& values) const {
    TGraphicNodeElement::CollectShownValues(values);
    if (consumption_)
        values.push_back(*consumption_);
}

TGraphicNode::TGraphicNode(TGraphicNetwork& canvas, const std::string& id)
    : TConsumerNodeElement(canvas, id, gnNode, Qt::white) {
    SetShowFailure(canvas.GetShowFlag(TShowFlag::ShowNodeFailure));
    SetShowName(canvas.GetShowFlag(TShowFlag::ShowNodeName));
    SetShowConsumption(canvas.GetShowFlag(TShowFlag::ShowNodeConsumption));
    FinishConstruction();
}

TGraphicRiverNode::TGraphicRiverNode(TGraphicNetwork& canvas, const std::string& id)
    : TConsumerNodeElement(canvas, id, gnRiverNode, kAqua) {
    SetShowFailure(canvas.GetShowFlag(TShowFlag::ShowRiverNodeFailure));
    SetShowName(canvas.GetShowFlag(TShowFlag::ShowRiverNodeName));
    SetShowConsumption(canvas.GetShowFlag(TShowFlag::ShowRiverNodeConsumption));
    FinishConstruction();
}

TGraphicWaterTreatmentPlant::TGraphicWaterTreatmentPlant(TGraphicNetwork& canvas, const std::string& id)
    : TGraphicNodeElement(canvas, id, gnWaterTreatmentPlant) {
    SetShowFailure(canvas.GetShowFlag(TShowFlag::ShowWaterTreatmentPlantFailure));
    SetShowName(canvas.GetShowFlag(TShowFlag::ShowWaterTreatmentPlantName));
    FinishConstruction();
}

QColor TGraphicWaterTreatmentPlant::FillColor() const {
    return kWaterTreatmentPlantFill;
}

void TGraphicWaterTreatmentPlant::PaintDecoration(QPainter& painter, const QPen& pen) const {
    const int half = HalfSize();
    const int reach = static_cast<int>(platform::roundHalfEven(half * 0.70710678));
    painter.setPen(QPen(pen.color(), 1));
    painter.setBrush(pen.color());
    painter.drawEllipse(QRect(half - 2, half - 2, 4, 4));
    painter.drawLine(half, half, half + reach, half - reach);
}

} // namespace ui
