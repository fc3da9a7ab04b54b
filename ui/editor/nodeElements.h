#pragma once

#include "ui/editor/dragElement.h"

#include <QColor>
#include <QPen>
#include <algorithm>
#include <vector>

namespace ui {

class TGraphicPolylineElement;
class TGraphicBorehole;
class TGraphicInflow;

// A node: the symbol lines, boreholes, inflows and targets attach to. It grows to the widest bundle of
// lines that meets it, keeps its centre at least half its size from the canvas origin, and highlights
// under the pointer while the owner waits for the user to pick a node.
class TGraphicNodeElement : public TGraphicDragElement {
public:
    void AddLine(TGraphicPolylineElement& line);
    void RemoveLine(TGraphicPolylineElement& line);
    TGraphicPolylineElement* GetLine(int index) const;
    int GetLineCount() const { return static_cast<int>(lines_.size()); }
    void AddBorehole(TGraphicBorehole& borehole);
    void RemoveBorehole(TGraphicBorehole& borehole);
    TGraphicBorehole* GetBorehole(int index) const;
    int GetBoreholeCount() const { return static_cast<int>(boreholes_.size()); }
    void AddInflow(TGraphicInflow& inflow);
    void RemoveInflow(TGraphicInflow& inflow);
    TGraphicInflow* GetInflow(int index) const;
    int GetInflowCount() const { return static_cast<int>(inflows_.size()); }

    // How far from the centre line labels and children keep clear.
    virtual int GetHalfSize() const { return HalfSize(); }
    bool Highlighted() const { return highlighted_; }

    void SetCenterX(int x) override;
    void SetCenterY(int y) override;
    void SetPosition(int x, int y) override;
    // Every node kind keeps the two common target labels below its symbol.
    void UpdateValueLabels() override;
    void UpdateSize() override;
    void UpdateBounds() override;
    void UpdateLabelPosition() override;
    void UpdateLayout() override;
    void Release() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    TGraphicNodeElement(TGraphicNetwork& canvas, const std::string& id, TNetworkElementType type);
    // Size, caption above the symbol, caption placed: the last steps of every kind's construction.
    void FinishConstruction();

    // The kind's own size before the node grows to its lines.
    virtual int KindSize() const;
    virtual QColor FillColor() const = 0;
    // What a kind draws over its circle, in the pen of the circle.
    virtual void PaintDecoration(QPainter&, const QPen&) const {}
    // Selection in edit mode, the failure frame in display mode.
    QPen SymbolPen() const;
    QColor HighlightedFill(QColor fill) const;

    QPainterPath DrawMask() const override;
    void MouseDown(Qt::MouseButton button, QPoint point) override;
    void DoMouseEnter() override;
    void DoMouseLeave() override;

private:
    int ClampToHalfSize(int coordinate) const { return std::max(coordinate, HalfSize()); }

    int lastSize_ = 0;
    std::vector<TGraphicBorehole*> boreholes_;
    std::vector<TGraphicInflow*> inflows_;
    std::vector<TGraphicPolylineElement*> lines_;
    bool highlighted_ = false;
};

// Junctions and river nodes: drawn maroon in display mode while their bound consumption flag is on.
class TConsumerNodeElement : public TGraphicNodeElement {
public:
    void BindConsumptionFlag(const bool* consumption);
    void SetShowConsumption(bool show);
    bool ShowConsumption() const { return showConsumption_; }

protected:
    TConsumerNodeElement(TGraphicNetwork& canvas, const std::string& id, TNetworkElementType type,
                         QColor fill);
    QColor FillColor() const override;
    void CollectShownValues(std::vector<double>& values) const override;

private:
    QColor fill_;
    const bool* consumption_ = nullptr;
    bool showConsumption_ = true;
};

// A junction.
class TGraphicNode : public TConsumerNodeElement {
public:
    TGraphicNode(TGraphicNetwork& canvas, const std::string& id);
};

class TGraphicRiverNode : public TConsumerNodeElement {
public:
    TGraphicRiverNode(TGraphicNetwork& canvas, const std::string& id);
};

// A water-treatment plant: a circle with a hand pointing up and to the right.
class TGraphicWaterTreatmentPlant : public TGraphicNodeElement {
public:
    TGraphicWaterTreatmentPlant(TGraphicNetwork& canvas, const std::string& id);

protected:
    QColor FillColor() const override;
    void PaintDecoration(QPainter& painter, const QPen& pen) const override;
};

} // namespace ui
