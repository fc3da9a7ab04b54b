#pragma once

#include "ui/editor/dragElement.h"

#include <QPointF>
#include <memory>

namespace ui {

class TGraphicNodeElement;

// A small round symbol tied to its parent by a connector: its centre is an offset from an anchor point on
// the parent. It keeps a minimum distance from the anchor along its direction and follows the parent.
class TGraphicChildElement : public TGraphicDragElement {
public:
    // The anchor on the parent, in canvas coordinates.
    virtual QPoint AnchorPoint() const = 0;
    virtual int MinDistance() const = 0;
    // Pushes the symbol out along its direction to the minimum distance when it lies closer.
    void KeepDistance();

    // Item coordinates of the symbol's centre and of the anchor; the direction from anchor to symbol is
    // stored with its y component negated.
    QPoint SymbolPoint() const { return QPoint(symbolX_, symbolY_); }
    QPoint AnchorInItem() const { return QPoint(anchorX_, anchorY_); }
    QPointF Direction() const { return QPointF(directionX_, directionY_); }
    QPoint SymbolCenter() const { return QPoint(X() + symbolX_, Y() + symbolY_); }
    int ConnectorWidth() const { return connectorWidth_; }

    void UpdateSize() override;
    void UpdateBounds() override;
    void UpdateLabelPosition() override;

protected:
    TGraphicChildElement(TGraphicNetwork& canvas, const std::string& id, TNetworkElementType type);
    // Size, caption below the symbol, symbol straight below the anchor and 10 pixels beyond its minimum
    // distance, to the front: the last steps of every kind's construction.
    void FinishConstruction();

    virtual int CalcConnectorWidth() const;
    QPainterPath DrawMask() const override;
    void MouseDown(Qt::MouseButton button, QPoint point) override;
    void DragEnded() override { KeepDistance(); }

    static constexpr int kLabelReferenceOffset = 16;

private:
    int symbolX_ = 0;
    int symbolY_ = 0;
    int connectorWidth_ = 0;
    double directionY_ = 0;
    double directionX_ = 1;
    int anchorX_ = 0;
    int anchorY_ = 0;
};

// A demand or limit on a node or a line: a red target sign.
class TGraphicTarget : public TGraphicChildElement {
public:
    // The parent must be a node or a line.
    TGraphicTarget(TGraphicNetwork& canvas, const std::string& id, TGraphicNetworkElement* parent);

    TGraphicNetworkElement& Parent() const { return *parent_; }
    QPoint AnchorPoint() const override;
    int MinDistance() const override;
    void BringElementToFront() override;
    void Release() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    TGraphicNetworkElement* parent_;
};

// Borehole groups and inflows: a node's water sources, drawn with a pipe-like connector that shows in
// display mode how much of the pumping capacity is in use.
class TGraphicInflowElement : public TGraphicChildElement {
public:
    TGraphicNodeElement& ParentNode() const { return *parentNode_; }
    QPoint AnchorPoint() const override;
    int MinDistance() const override;

    // The values must outlive the element.
    void BindFlowValues(const double* maximum, const double* current);
    bool ShowMaxValue() const { return showMaxValue_; }
    void SetShowMaxValue(bool show);
    bool ShowCurrentValue() const { return showCurrentValue_; }
    void SetShowCurrentValue(bool show);

    void PlaceValueLabels();
    void UpdateValueLabels() override;
    void UpdateLayout() override;
    void SetDisplayMode(bool on) override;
    void BringElementToFront() override;

    TValueLabel& MaximumLabel() const { return *maximumLabel_; }
    TValueLabel& CurrentLabel() const { return *currentLabel_; }
    QColor ConnectorColor() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    TGraphicInflowElement(TGraphicNetwork& canvas, const std::string& id, TNetworkElementType type,
                          TGraphicNodeElement* node);
    // Borehole groups show their pumping capacity, inflows never.
    virtual bool ShowsMaximum() const = 0;
    virtual QColor SymbolFill() const = 0;
    int CalcConnectorWidth() const override;
    void MouseMove(QPoint point) override;
    void CollectShownValues(std::vector<double>& values) const override;

private:
    bool FlowsBound() const { return ownValuesBound_; }
    void ApplyLabelVisibility();

    const double* current_ = nullptr;
    std::unique_ptr<TValueLabel> currentLabel_;
    bool showCurrentValue_;
    bool showMaxValue_;
    TGraphicNodeElement* parentNode_;
    const double* maximum_ = nullptr;
    std::unique_ptr<TValueLabel> maximumLabel_;
};

class TGraphicBorehole : public TGraphicInflowElement {
public:
    TGraphicBorehole(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* node);
    void Release() override;

protected:
    bool ShowsMaximum() const override { return true; }
    QColor SymbolFill() const override;
};

class TGraphicInflow : public TGraphicInflowElement {
public:
    TGraphicInflow(TGraphicNetwork& canvas, const std::string& id, TGraphicNodeElement* node);
    void Release() override;

protected:
    bool ShowsMaximum() const override { return false; }
    QColor SymbolFill() const override;
};

} // namespace ui
