#pragma once

#include "ui/editor/lineGeometry.h"
#include "ui/editor/networkElement.h"

#include <memory>
#include <vector>

namespace ui {

class TGraphicNodeElement;

// A line from its upstream node through its vertices to its downstream node, with one arrow per segment.
// Lines between the same two nodes lie side by side as a bundle. The user moves a vertex by dragging it,
// adds one by a right click on the line and removes one by a right click on it.
class TGraphicPolylineElement : public TGraphicNetworkElement {
public:
    TGraphicNodeElement& UpstreamNode() const { return *upstreamNode_; }
    TGraphicNodeElement& DownstreamNode() const { return *downstreamNode_; }

    // Vertices are relative to the upstream node's centre.
    void AddVertex(QPoint vertex);
    // Inserts at after + 1; after runs from -1 (in front) to the last index, anything else is ignored.
    void InsertVertex(int after, QPoint vertex);
    void DeleteVertex(int index);
    int GetVertexCount() const { return static_cast<int>(vertices_.size()); }
    QPoint GetVertex(int index) const;

    int LabelAnchor() const { return labelAnchor_; }
    void SetLabelAnchor(int index);
    bool Virtual() const { return virtual_; }
    void SetVirtual(bool on);
    bool ShowDirection() const { return showDirection_; }
    void SetShowDirection(bool show);

    int ParallelIndex() const { return parallelIndex_; }
    // Total thickness of this line and its parallel lines; the end nodes grow to it.
    int BundleWidth() const { return bundleWidth_; }
    int DrawnWidth() const { return drawnWidth_; }
    // All points, ends included, the anchor points and the arrows, in item coordinates.
    const std::vector<QPoint>& Points() const { return points_; }
    const std::vector<QPoint>& AnchorPoints() const { return anchorPoints_; }
    const std::vector<Triangle>& Arrows() const { return arrows_; }

    // The thickness of the line's band.
    int CalcLineWidth() const { return lineThickness(CalcPenWidth(), kArrowSize); }
    virtual int GetValueLabelsWidth() const = 0;
    virtual void PlaceValueLabels() = 0;
    // A parallel line changed its thickness: recompute the bundle at the next layout.
    void MarkRelayout() { geometryDirty_ = true; }

    void UpdateSize() override;
    void UpdateBounds() override;
    void UpdateLabelPosition() override;
    void BringElementToFront() override;
    void Release() override;

protected:
    TGraphicPolylineElement(TGraphicNetwork& canvas, const std::string& id, TNetworkElementType type,
                            TGraphicNodeElement* upstream, TGraphicNodeElement* downstream);
    // The last steps of every kind's construction: size, caption, the bundle laid out again.
    void FinishConstruction();

    // The pen width: the edit width unless a kind shows a bound capacity.
    virtual int CalcPenWidth() const;
    QPainterPath DrawMask() const override;
    void DrawPolyline(QPainter& painter, QPen pen, bool dashed) const;
    void DrawArrows(QPainter& painter) const;
    // Where the value labels start: along the first segment, clear of the upstream node, staggered by the
    // parallel index. Item coordinates plus the item's position.
    QPoint ValueLabelsAnchor() const;

    void MouseDown(Qt::MouseButton button, QPoint point) override;
    void MouseMove(QPoint point) override;
    void MouseUp(Qt::MouseButton button, QPoint point) override;

    static constexpr int kLabelReferenceOffset = 16;

private:
    QPoint ToItem(QPoint canvasPoint) const { return canvasPoint - QPoint(X(), Y()); }

    bool vertexDragging_ = false;
    QPoint grabOffset_;
    QPoint pressPoint_;
    bool armed_ = false;
    int grabbedVertex_ = -1;
    std::vector<Triangle> arrows_;
    bool geometryDirty_ = true;
    std::vector<TGraphicPolylineElement*> parallelLines_;
    int ownOffset_ = 0;
    int drawnWidth_ = 0;
    int labelAnchor_ = 0;
    int parallelIndex_ = 1;
    int bundleWidth_ = 0;
    bool showDirection_ = true;
    TGraphicNodeElement* upstreamNode_;
    TGraphicNodeElement* downstreamNode_;
    std::vector<QPoint> vertices_;
    std::vector<QPoint> points_;
    std::vector<QPoint> anchorPoints_;
    std::vector<QPointF> segmentDirections_;
    bool virtual_ = false;
};

// The discharge-capacity curves of an aqueduct, pump or turbine as its model keeps them: one curve per
// date, each with its capacities in ascending order.
class TCapacityCurves {
public:
    virtual ~TCapacityCurves() = default;
    virtual int CurveCount() const = 0;
    virtual std::vector<double> Capacities(int curve) const = 0;
};

// An aqueduct, or with its own colours a pump or a turbine.
class TGraphicPipe : public TGraphicPolylineElement {
public:
    TGraphicPipe(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* upstream,
                 TGraphicNodeElement* downstream);
    TGraphicPipe(TGraphicNetwork& canvas, const std::string& id, TNetworkElementType type,
                 TGraphicNodeElement* upstream, TGraphicNodeElement* downstream);

    // The values must outlive the element.
    void BindFlowValues(const double* capacity, const double* discharge, const double* leakage);
    void BindCapacityCurves(const TCapacityCurves* curves);
    bool UnlimitedCapacity() const { return unlimitedCapacity_; }
    void SetUnlimitedCapacity(bool unlimited);
    void SetShowDischargeCapacityValue(bool show);
    void SetShowDesignDischargeCapacity(bool show);
    void SetShowCurrentFlowValue(bool show);
    void SetShowCurrentLeakageValue(bool show);

    int GetValueLabelsWidth() const override;
    void PlaceValueLabels() override;
    void UpdateValueLabels() override;
    void UpdateFromData() override;
    void SetDisplayMode(bool on) override;
    void BringElementToFront() override;

    TValueLabel& CapacityLabel() const { return *capacityLabel_; }
    TValueLabel& DischargeLabel() const { return *dischargeLabel_; }
    TValueLabel& LeakageLabel() const { return *leakageLabel_; }
    QColor InnerColor() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    int CalcPenWidth() const override;
    void CollectShownValues(std::vector<double>& values) const override;

private:
    bool FlowsBound() const { return ownValuesBound_; }
    bool CurvesBound() const { return designValuesBound_; }

    std::unique_ptr<TValueLabel> dischargeLabel_;
    const double* capacity_ = nullptr;
    const TCapacityCurves* capacityCurves_ = nullptr;
    std::unique_ptr<TValueLabel> capacityLabel_;
    const double* leakage_ = nullptr;
    std::unique_ptr<TValueLabel> leakageLabel_;
    bool showCurrentFlowValue_;
    bool showDischargeCapacityValue_;
    bool showCurrentLeakageValue_;
    bool unlimitedCapacity_ = false;
    bool showDesignDischargeCapacity_;
    QColor lineColor_;
    QColor arrowColor_;
    const double* discharge_ = nullptr;
};

class TGraphicPump : public TGraphicPipe {
public:
    TGraphicPump(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* upstream,
                 TGraphicNodeElement* downstream);
};

class TGraphicTurbine : public TGraphicPipe {
public:
    TGraphicTurbine(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* upstream,
                    TGraphicNodeElement* downstream);
};

// A river segment.
class TGraphicRiver : public TGraphicPolylineElement {
public:
    TGraphicRiver(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* upstream,
                  TGraphicNodeElement* downstream);

    // The values must outlive the element.
    void BindFlowValues(const double* discharge, const double* infiltration);
    void SetShowCurrentFlowValue(bool show);
    void SetShowCurrentInfiltrationValue(bool show);

    int GetValueLabelsWidth() const override;
    void PlaceValueLabels() override;
    void UpdateValueLabels() override;
    void SetDisplayMode(bool on) override;
    void BringElementToFront() override;

    TValueLabel& DischargeLabel() const { return *dischargeLabel_; }
    TValueLabel& InfiltrationLabel() const { return *infiltrationLabel_; }
    QColor InnerColor() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void CollectShownValues(std::vector<double>& values) const override;

private:
    bool FlowsBound() const { return ownValuesBound_; }
    void ApplyLabelVisibility();

    const double* discharge_ = nullptr;
    std::unique_ptr<TValueLabel> dischargeLabel_;
    const double* infiltration_ = nullptr;
    std::unique_ptr<TValueLabel> infiltrationLabel_;
    bool showCurrentFlowValue_;
    bool showCurrentInfiltrationValue_;
};

} // namespace ui
