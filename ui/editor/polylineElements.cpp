#include "ui/editor/polylineElements.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "ui/common/bgrColor.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/graphicNetworkErrors.h"
#include "ui/editor/nodeElements.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kDragThreshold = 5;
// Leakage and infiltration below this are rounding noise.
constexpr double kFlowMargin = 0.00001;

const QColor kAqua = colorFromBgr(0xFFFF00);
const QColor kOlive = colorFromBgr(0x008080);
const QColor kTeal = colorFromBgr(0xC8C800);
const QColor kBlue = colorFromBgr(0xFF0000);
const QColor kPaleBlue = colorFromBgr(0xFFDDDD);

int rounded(double value) {
    return static_cast<int>(platform::roundHalfEven(value));
}

const std::string& checkedLineId(const std::string& id, const TGraphicNodeElement* upstream,
                                 const TGraphicNodeElement* downstream) {
    if (!upstream || !downstream)
        throw EGNPipeError(platform::tr("Invalid node."));
    return id;
}

QColor pipeColor(TNetworkElementType type) {
    switch (type) {
    case gnPump:
        return colorFromBgr(0x0000CC);
    case gnTurbine:
        return colorFromBgr(0x00FF00);
    default:
        return Qt::black;
    }
}

TShowFlag designCapacityFlag(TNetworkElementType type) {
    switch (type) {
    case gnPump:
        return TShowFlag::ShowPumpDesignDichargeCapacity;
    case gnTurbine:
        return TShowFlag::ShowTurbineDesignDichargeCapacity;
    default:
        return TShowFlag::ShowPipeDesignDichargeCapacity;
    }
}

QPen linePen(QColor color, int width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

TGraphicPolylineElement::TGraphicPolylineElement(TGraphicNetwork& canvas, const std::string& id,
                                                 TNetworkElementType type, TGraphicNodeElement* upstream,
                                                 TGraphicNodeElement* downstream)
    : TGraphicNetworkElement(canvas, checkedLineId(id, upstream, downstream), type), upstreamNode_(upstream),
      downstreamNode_(downstream) {
    upstream->AddLine(*this);
    downstream->AddLine(*this);
    SetShowFailure(canvas.GetShowFlag(TShowFlag::ShowPipeFailure));
    for (int i = 0; i < upstream->GetLineCount(); ++i) {
        TGraphicPolylineElement* line = upstream->GetLine(i);
        const bool parallel =
            line != this && ((&line->UpstreamNode() == upstream && &line->DownstreamNode() == downstream) ||
                             (&line->UpstreamNode() == downstream && &line->DownstreamNode() == upstream));
        if (!parallel)
            continue;
        if (&line->UpstreamNode() == upstream)
            ++parallelIndex_;
        if (std::find(line->parallelLines_.begin(), line->parallelLines_.end(), this) ==
            line->parallelLines_.end())
            line->parallelLines_.push_back(this);
        line->MarkRelayout();
        parallelLines_.push_back(line);
    }
}

void TGraphicPolylineElement::FinishConstruction() {
    UpdateSize();
    StoreLabelOffset(QPoint(0, -HalfSize() - 10));
    labelAnchor_ = 0;
    for (TGraphicPolylineElement* line : parallelLines_)
        line->UpdateLayout();
    UpdateLabelPosition();
    PlaceValueLabels();
    BringElementToFront();
}

QPoint TGraphicPolylineElement::GetVertex(int index) const {
    if (!(index >= 0 && index < GetVertexCount()))
        throw platform::ERangeError();
    return vertices_[static_cast<std::size_t>(index)];
}

void TGraphicPolylineElement::AddVertex(QPoint vertex) {
    vertices_.push_back(vertex);
    UpdateBounds();
}

void TGraphicPolylineElement::InsertVertex(int after, QPoint vertex) {
    if (!(after >= -1 && after < GetVertexCount()))
        return;
    vertices_.insert(vertices_.begin() + (after + 1), vertex);
    UpdateBounds();
}

void TGraphicPolylineElement::DeleteVertex(int index) {
    if (!(index >= 0 && index < GetVertexCount()))
        return;
    vertices_.erase(vertices_.begin() + index);
    UpdateBounds();
}

void TGraphicPolylineElement::SetLabelAnchor(int index) {
    labelAnchor_ = index;
    UpdateLabelPosition();
}

void TGraphicPolylineElement::SetVirtual(bool on) {
    virtual_ = on;
    Repaint();
}

void TGraphicPolylineElement::SetShowDirection(bool show) {
    if (show == showDirection_)
        return;
    showDirection_ = show;
    Repaint();
}

int TGraphicPolylineElement::CalcPenWidth() const {
    return editLineWidth(BaseSize(), Scale());
}

void TGraphicPolylineElement::UpdateSize() {
    const int width = CalcPenWidth();
    const int thickness = lineThickness(width, kArrowSize);
    if (thickness == Size()) {
        if (width != drawnWidth_) {
            drawnWidth_ = width;
            RedrawMask();
            Repaint();
        }
        return;
    }
    SetSymbolSize(thickness);
    drawnWidth_ = width;
    geometryDirty_ = true;
    for (TGraphicPolylineElement* line : parallelLines_)
        line->MarkRelayout();
    UpdateBounds();
    if (DisplayMode())
        PlaceValueLabels();
    upstreamNode_->UpdateSize();
    downstreamNode_->UpdateSize();
}

void TGraphicPolylineElement::UpdateBounds() {
    const QPoint start(upstreamNode_->CenterX(), upstreamNode_->CenterY());
    const QPoint end(downstreamNode_->CenterX(), downstreamNode_->CenterY());
    std::vector<QPoint> points{start};
    for (QPoint vertex : vertices_)
        points.push_back(start + vertex);
    points.push_back(end);

    int minX = start.x(), minY = start.y(), maxX = 0, maxY = 0;
    for (QPoint p : points) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    SetControlSize(maxX - minX + Size(), maxY - minY + Size());

    if (geometryDirty_) {
        bundleWidth_ = Size();
        ownOffset_ = HalfSize();
        for (const TGraphicPolylineElement* line : parallelLines_) {
            const int thickness = line->CalcLineWidth();
            bundleWidth_ += thickness;
            if (line->upstreamNode_ == upstreamNode_ && line->parallelIndex_ < parallelIndex_)
                ownOffset_ += thickness;
        }
        geometryDirty_ = false;
    }
    const QPoint sideways = shiftAlongNormal(end - start, bundleShift(ownOffset_, bundleWidth_));
    SetCanvasLeft(minX - HalfSize() + sideways.x());
    SetCanvasTop(minY - HalfSize() + sideways.y());

    points_.clear();
    for (QPoint p : points)
        points_.push_back(p - QPoint(minX, minY) + QPoint(HalfSize(), HalfSize()));
    segmentDirections_ = segmentDirections(points_);
    anchorPoints_ = anchorPoints(points_);
    arrows_.clear();
    for (std::size_t i = 0; i < segmentDirections_.size(); ++i)
        arrows_.push_back(segmentArrow(points_[i], points_[i + 1], segmentDirections_[i]));

    RedrawMask();
    Repaint();
    PlaceValueLabels();
    UpdateLabelPosition();
}

void TGraphicPolylineElement::UpdateLabelPosition() {
    if (anchorPoints_.empty())
        return;
    labelAnchor_ = std::clamp(labelAnchor_, 0, static_cast<int>(anchorPoints_.size()) - 1);
    const QPoint origin(X(), Y());
    const QPoint center = anchorPoints_[static_cast<std::size_t>(labelAnchor_)] + origin + LabelOffset();
    labelAnchor_ = nearestAnchor(anchorPoints_, center - origin);
    StoreLabelOffset(center - origin - anchorPoints_[static_cast<std::size_t>(labelAnchor_)]);
    CaptionLabel().SetCenterX(center.x());
    CaptionLabel().SetCenterY(center.y());
}

QPoint TGraphicPolylineElement::ValueLabelsAnchor() const {
    const int distance = upstreamNode_->GetHalfSize() + 32 * parallelIndex_ + 10 - kLabelReferenceOffset;
    const QPointF unit(segmentDirections_.front().x(), -segmentDirections_.front().y());
    const QPointF anchor = QPointF(points_.front() + QPoint(X(), Y())) + unit * distance;
    return QPoint(rounded(anchor.x()), rounded(anchor.y()));
}

void TGraphicPolylineElement::BringElementToFront() {
    TGraphicNetworkElement::BringElementToFront();
    // A node stays above the lines that meet it.
    upstreamNode_->BringElementToFront();
    downstreamNode_->BringElementToFront();
}

void TGraphicPolylineElement::Release() {
    CheckNoTargets();
    for (TGraphicPolylineElement* line : parallelLines_) {
        std::erase(line->parallelLines_, this);
        if (line->upstreamNode_ == upstreamNode_ && parallelIndex_ < line->parallelIndex_)
            --line->parallelIndex_;
        line->MarkRelayout();
        line->UpdateLayout();
    }
    parallelLines_.clear();
    upstreamNode_->RemoveLine(*this);
    downstreamNode_->RemoveLine(*this);
    upstreamNode_->UpdateSize();
    downstreamNode_->UpdateSize();
    TGraphicNetworkElement::Release();
}

QPainterPath TGraphicPolylineElement::DrawMask() const {
    QPainterPath line;
    if (points_.empty())
        return line;
    line.moveTo(points_.front());
    for (std::size_t i = 1; i < points_.size(); ++i)
        line.lineTo(points_[i]);
    QPainterPathStroker stroker(linePen(Qt::black, drawnWidth_ + 2));
    QPainterPath mask = stroker.createStroke(line);
    for (const Triangle& arrow : arrows_) {
        QPainterPath triangle;
        triangle.addPolygon(QPolygonF(QPolygon({arrow[0], arrow[1], arrow[2], arrow[0]})));
        mask = mask.united(triangle);
    }
    return mask;
}

void TGraphicPolylineElement::DrawPolyline(QPainter& painter, QPen pen, bool dashed) const {
    if (dashed && pen.width() > 1) {
        // A wide pen dashes in steps of its own width; the design dashes every 10 pixels.
        pen.setStyle(Qt::SolidLine);
        painter.setPen(pen);
        for (const auto& [from, to] : dashPieces(points_))
            painter.drawLine(from, to);
    } else {
        pen.setStyle(dashed ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.drawPolyline(points_.data(), static_cast<int>(points_.size()));
    }
    const int radius = drawnWidth_ / 2;
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::white);
    for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
        const QPoint v = points_[i];
        painter.drawEllipse(QRect(QPoint(v.x() - radius + 1, v.y() - radius + 1),
                                  QPoint(v.x() + radius - 2, v.y() + radius - 2)));
    }
    painter.setBrush(Qt::NoBrush);
}

void TGraphicPolylineElement::DrawArrows(QPainter& painter) const {
    for (const Triangle& arrow : arrows_)
        painter.drawPolygon(arrow.data(), 3);
}

void TGraphicPolylineElement::MouseDown(Qt::MouseButton button, QPoint point) {
    TGraphicNetworkElement::MouseDown(button, point);
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const QPoint press = ToItem(point);
    grabbedVertex_ = grabbedVertex(points_, press, drawnWidth_);
    pressPoint_ = point;
    if (grabbedVertex_ < 0)
        return;
    grabOffset_ = points_[static_cast<std::size_t>(grabbedVertex_) + 1] - press;
    if (button == Qt::LeftButton)
        armed_ = true;
}

void TGraphicPolylineElement::MouseMove(QPoint point) {
    TGraphicNetworkElement::MouseMove(point);
    if (vertexDragging_) {
        vertices_[static_cast<std::size_t>(grabbedVertex_)] = ToItem(point) - points_.front() + grabOffset_;
        UpdateBounds();
    }
    if (armed_ && std::hypot(double(point.x() - pressPoint_.x()), double(point.y() - pressPoint_.y())) >
                      kDragThreshold) {
        vertexDragging_ = true;
        armed_ = false;
    }
}

void TGraphicPolylineElement::MouseUp(Qt::MouseButton button, QPoint point) {
    TGraphicNetworkElement::MouseUp(button, point);
    armed_ = false;
    if (!scene())
        return; // the owner deleted the line when it became selected
    if (button == Qt::LeftButton && vertexDragging_) {
        vertexDragging_ = false;
        Canvas().ElementDragged(*this);
        return;
    }
    if (button != Qt::RightButton || point != pressPoint_)
        return;
    if (grabbedVertex_ >= 0) {
        DeleteVertex(grabbedVertex_);
        grabbedVertex_ = -1;
        Canvas().ElementDragged(*this);
        return;
    }
    if (const auto insertion = vertexInsertion(points_, ToItem(point), drawnWidth_)) {
        InsertVertex(insertion->segment - 1, insertion->foot - points_.front());
        Canvas().ElementDragged(*this);
    }
}

TGraphicPipe::TGraphicPipe(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* upstream,
                           TGraphicNodeElement* downstream)
    : TGraphicPipe(canvas, id, gnPipe, upstream, downstream) {}

TGraphicPipe::TGraphicPipe(TGraphicNetwork& canvas, const std::string& id, TNetworkElementType type,
                           TGraphicNodeElement* upstream, TGraphicNodeElement* downstream)
    : TGraphicPolylineElement(canvas, id, type, upstream, downstream), dischargeLabel_(MakeValueLabel(kAqua)),
      capacityLabel_(MakeValueLabel(kTeal)), leakageLabel_(MakeValueLabel(kOlive)),
      showCurrentFlowValue_(canvas.GetShowFlag(TShowFlag::ShowCurrentFlowValue)),
      showDischargeCapacityValue_(canvas.GetShowFlag(TShowFlag::ShowDischargeCapacityValue)),
      showCurrentLeakageValue_(canvas.GetShowFlag(TShowFlag::ShowCurrentLeakageValue)),
      showDesignDischargeCapacity_(canvas.GetShowFlag(designCapacityFlag(type))), lineColor_(pipeColor(type)),
      arrowColor_(type == gnPipe ? QColor(Qt::white) : pipeColor(type)) {
    SetShowDirection(canvas.GetShowFlag(TShowFlag::ShowPipeDirection));
    SetShowName(canvas.GetShowFlag(TShowFlag::ShowPipeName));
    FinishConstruction();
}

TGraphicPump::TGraphicPump(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* upstream,
                           TGraphicNodeElement* downstream)
    : TGraphicPipe(canvas, id, gnPump, upstream, downstream) {}

TGraphicTurbine::TGraphicTurbine(TGraphicNetwork& canvas, const std::string& id,
                                 TGraphicNodeElement* upstream, TGraphicNodeElement* downstream)
    : TGraphicPipe(canvas, id, gnTurbine, upstream, downstream) {}

int TGraphicPipe::CalcPenWidth() const {
    if (DisplayMode() && FlowsBound() && !unlimitedCapacity_)
        return displayLineWidth(*capacity_, Scale());
    return TGraphicPolylineElement::CalcPenWidth();
}

void TGraphicPipe::BindFlowValues(const double* capacity, const double* discharge, const double* leakage) {
    capacity_ = capacity;
    discharge_ = discharge;
    leakage_ = leakage;
    ownValuesBound_ = capacity && discharge && leakage;
    SetDisplayMode(DisplayMode());
}

void TGraphicPipe::BindCapacityCurves(const TCapacityCurves* curves) {
    capacityCurves_ = curves;
    designValuesBound_ = curves != nullptr;
    SetDisplayMode(DisplayMode());
    UpdateFromData();
}

void TGraphicPipe::SetUnlimitedCapacity(bool unlimited) {
    if (unlimited == unlimitedCapacity_)
        return;
    unlimitedCapacity_ = unlimited;
    if (unlimited)
        capacityLabel_->SetText(QString::fromStdString(platform::tr("Unlim.")));
    UpdateSize();
    if (DisplayMode())
        PlaceValueLabels();
}

void TGraphicPipe::SetShowDischargeCapacityValue(bool show) {
    showDischargeCapacityValue_ = show;
    SetDisplayMode(DisplayMode());
}

void TGraphicPipe::SetShowDesignDischargeCapacity(bool show) {
    showDesignDischargeCapacity_ = show;
    SetDisplayMode(DisplayMode());
}

void TGraphicPipe::SetShowCurrentFlowValue(bool show) {
    showCurrentFlowValue_ = show;
    SetDisplayMode(DisplayMode());
}

void TGraphicPipe::SetShowCurrentLeakageValue(bool show) {
    showCurrentLeakageValue_ = show;
    SetDisplayMode(DisplayMode());
}

int TGraphicPipe::GetValueLabelsWidth() const {
    return std::max({capacityLabel_->Width(), dischargeLabel_->Width(), leakageLabel_->Width()});
}

void TGraphicPipe::PlaceValueLabels() {
    if (!(DisplayMode() || CurvesBound()) || Points().empty())
        return;
    const QPoint anchor = ValueLabelsAnchor();
    const int left = anchor.x() - kLabelReferenceOffset;
    capacityLabel_->SetPosition(left, anchor.y());
    dischargeLabel_->SetPosition(left, anchor.y() - dischargeLabel_->Height());
    leakageLabel_->SetPosition(left, anchor.y() - dischargeLabel_->Height() - leakageLabel_->Height());
    PlaceCommonLabels(left, anchor.y() + dischargeLabel_->Height());
}

void TGraphicPipe::UpdateValueLabels() {
    if (FlowsBound()) {
        UpdateSize();
        if (!unlimitedCapacity_)
            capacityLabel_->SetText(ValueText(*capacity_));
        dischargeLabel_->SetText(ValueText(*discharge_));
        leakageLabel_->SetText(ValueText(*leakage_));
        leakageLabel_->setVisible(DisplayMode() && showCurrentLeakageValue_ && *leakage_ > kFlowMargin);
    }
    TGraphicPolylineElement::UpdateValueLabels();
}

void TGraphicPipe::UpdateFromData() {
    if (!CurvesBound())
        return;
    UpdateSize();
    const int count = capacityCurves_->CurveCount();
    if (count == 0)
        return;
    std::vector<std::vector<double>> curves;
    for (int i = 0; i < count; ++i)
        if (auto values = capacityCurves_->Capacities(i); !values.empty())
            curves.push_back(std::move(values));
    if (curves.empty())
        return;
    if (curves.size() == 1 && curves.front().size() == 1) {
        capacityLabel_->SetText(ValueText(curves.front().front()));
        return;
    }
    double lowest = curves.front().front();
    double highest = curves.front().back();
    for (const auto& curve : curves) {
        lowest = std::min(lowest, curve.front());
        highest = std::max(highest, curve.back());
    }
    capacityLabel_->SetText(QString::fromStdString(platform::formatText("%f - %f", lowest, highest)));
}

void TGraphicPipe::SetDisplayMode(bool on) {
    TGraphicPolylineElement::SetDisplayMode(on);
    RaiseItem(*capacityLabel_);
    PlaceValueLabels();
    if (on) {
        RaiseItem(*dischargeLabel_);
        RaiseItem(*leakageLabel_);
        BringCommonLabelsToFront();
    }
    UpdateSize();
    capacityLabel_->setVisible((FlowsBound() && showDischargeCapacityValue_) ||
                               (CurvesBound() && showDesignDischargeCapacity_));
    dischargeLabel_->setVisible(on && FlowsBound() && showCurrentFlowValue_);
    leakageLabel_->setVisible(on && FlowsBound() && showCurrentLeakageValue_);
}

void TGraphicPipe::BringElementToFront() {
    TGraphicPolylineElement::BringElementToFront();
    for (TValueLabel* label : {capacityLabel_.get(), dischargeLabel_.get(), leakageLabel_.get()})
        RaiseItem(*label);
    BringCommonLabelsToFront();
    RaiseItem(CaptionLabel());
}

void TGraphicPipe::CollectShownValues(std::vector<double>& values) const {
    TGraphicPolylineElement::CollectShownValues(values);
    if (FlowsBound())
        values.insert(values.end(), {*capacity_, *discharge_, *leakage_});
}

QColor TGraphicPipe::InnerColor() const {
    if (!DisplayMode())
        return Virtual() ? kPaleBlue : kBlue;
    if (!FlowsBound())
        return Qt::white;
    int level = 255;
    if (*capacity_ != 0) {
        const double share = *discharge_ * 255 / *capacity_;
        level = std::isfinite(share) ? std::clamp(255 - rounded(std::clamp(share, -1e6, 1e6)), 0, 255) : 255;
    }
    // Any flow at all shows at least light blue.
    if (*discharge_ > 0.000001)
        level = std::min(level, 212);
    return QColor(level, level, 255);
}

void TGraphicPipe::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const bool red = DisplayMode() ? FailureShown() : Selected();
    const QPen outer = red ? linePen(Qt::red, DrawnWidth() + 2) : linePen(lineColor_, DrawnWidth());
    DrawPolyline(*painter, outer, Virtual());
    DrawPolyline(*painter, linePen(InnerColor(), DrawnWidth() - 2), false);
    if (DisplayMode() && !ShowDirection())
        return;
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(DisplayMode() && FlowsBound() && *leakage_ > kFlowMargin ? kOlive : arrowColor_);
    DrawArrows(*painter);
}

TGraphicRiver::TGraphicRiver(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* upstream,
                             TGraphicNodeElement* downstream)
    : TGraphicPolylineElement(canvas, id, gnRiver, upstream, downstream),
      dischargeLabel_(MakeValueLabel(kAqua)), infiltrationLabel_(MakeValueLabel(kOlive)),
      showCurrentFlowValue_(canvas.GetShowFlag(TShowFlag::ShowRiverCurrentFlowValue)),
      showCurrentInfiltrationValue_(canvas.GetShowFlag(TShowFlag::ShowCurrentInfiltrationValue)) {
    SetShowDirection(canvas.GetShowFlag(TShowFlag::ShowRiverDirection));
    SetShowFailure(canvas.GetShowFlag(TShowFlag::ShowRiverFailure));
    SetShowName(canvas.GetShowFlag(TShowFlag::ShowRiverName));
    FinishConstruction();
}

void TGraphicRiver::BindFlowValues(const double* discharge, const double* infiltration) {
    discharge_ = discharge;
    infiltration_ = infiltration;
    ownValuesBound_ = discharge && infiltration;
    SetDisplayMode(DisplayMode());
}

void TGraphicRiver::ApplyLabelVisibility() {
    const bool shown = DisplayMode() && FlowsBound();
    dischargeLabel_->setVisible(shown && showCurrentFlowValue_);
    infiltrationLabel_->setVisible(shown && showCurrentInfiltrationValue_);
}

void TGraphicRiver::SetShowCurrentFlowValue(bool show) {
    showCurrentFlowValue_ = show;
    ApplyLabelVisibility();
}

void TGraphicRiver::SetShowCurrentInfiltrationValue(bool show) {
    showCurrentInfiltrationValue_ = show;
    ApplyLabelVisibility();
}

int TGraphicRiver::GetValueLabelsWidth() const {
    return std::max(dischargeLabel_->Width(), infiltrationLabel_->Width());
}

void TGraphicRiver::PlaceValueLabels() {
    if (!DisplayMode() || Points().empty())
        return;
    const QPoint anchor = ValueLabelsAnchor();
    const int left = anchor.x() - kLabelReferenceOffset;
    dischargeLabel_->SetPosition(left, anchor.y() - dischargeLabel_->Height());
    infiltrationLabel_->SetPosition(left,
                                    anchor.y() - dischargeLabel_->Height() - infiltrationLabel_->Height());
    PlaceCommonLabels(left, anchor.y() + dischargeLabel_->Height());
}

void TGraphicRiver::UpdateValueLabels() {
    if (FlowsBound()) {
        UpdateSize();
        dischargeLabel_->SetText(ValueText(*discharge_));
        infiltrationLabel_->SetText(ValueText(*infiltration_));
        infiltrationLabel_->setVisible(DisplayMode() && showCurrentInfiltrationValue_ &&
                                       *infiltration_ > kFlowMargin);
    }
    TGraphicPolylineElement::UpdateValueLabels();
}

void TGraphicRiver::SetDisplayMode(bool on) {
    TGraphicPolylineElement::SetDisplayMode(on);
    if (on) {
        PlaceValueLabels();
        RaiseItem(*dischargeLabel_);
        RaiseItem(*infiltrationLabel_);
        BringCommonLabelsToFront();
    }
    UpdateSize();
    ApplyLabelVisibility();
}

void TGraphicRiver::BringElementToFront() {
    TGraphicPolylineElement::BringElementToFront();
    RaiseItem(*dischargeLabel_);
    RaiseItem(*infiltrationLabel_);
    BringCommonLabelsToFront();
    RaiseItem(CaptionLabel());
}

void TGraphicRiver::CollectShownValues(std::vector<double>& values) const {
    TGraphicPolylineElement::CollectShownValues(values);
    if (FlowsBound())
        values.insert(values.end(), {*discharge_, *infiltration_});
}

QColor TGraphicRiver::InnerColor() const {
    return !DisplayMode() || FlowsBound() ? kAqua : QColor(Qt::white);
}

void TGraphicRiver::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const bool red = DisplayMode() ? FailureShown() : Selected();
    const QPen outer = red ? linePen(Qt::red, DrawnWidth() + 2) : linePen(Qt::black, DrawnWidth());
    DrawPolyline(*painter, outer, Virtual());
    DrawPolyline(*painter, linePen(InnerColor(), DrawnWidth() - 2), Virtual());
    if (DisplayMode() && !ShowDirection())
        return;
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(DisplayMode() && FlowsBound() && *infiltration_ > kFlowMargin ? kOlive
                                                                                    : QColor(Qt::white));
    DrawArrows(*painter);
}

} // namespace ui
