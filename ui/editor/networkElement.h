#pragma once

#include "ui/editor/networkElementType.h"
#include "ui/editor/networkLabels.h"

#include <QGraphicsItem>
#include <QPainterPath>
#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TNet;
}

namespace ui {

class TGraphicNetwork;
class TGraphicTarget;

// Base of every drawn network component: one item on the canvas with its caption and its two common value
// labels as items of their own. It selects itself on a click (bold caption), reports a double click, hits
// only where its shape is drawn, and lets its caption be dragged or hidden.
class TGraphicNetworkElement : public QGraphicsItem {
public:
    ~TGraphicNetworkElement() override;
    TGraphicNetworkElement(const TGraphicNetworkElement&) = delete;
    TGraphicNetworkElement& operator=(const TGraphicNetworkElement&) = delete;

    TNetworkElementType ElementType() const { return type_; }
    // The element's name on the canvas is "ne" followed by its ID.
    const std::string& Name() const { return name_; }
    std::string GetID() const { return name_.substr(2); }
    TGraphicNetwork& Canvas() const { return canvas_; }

    // The owner's model object; the element never uses it.
    model::TNet* Data() const { return data_; }
    void SetData(model::TNet* data) { data_ = data; }

    bool Selected() const { return selected_; }
    void SetSelected(bool selected);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool ShowName() const { return showName_; }
    void SetShowName(bool show);
    QPoint LabelOffset() const { return labelOffset_; }
    void SetLabelOffset(QPoint offset);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);

    bool ShowFailure() const { return showFailure_; }
    void SetShowFailure(bool show);

    // Canvas coordinates of the top-left corner, and the size of the item's rectangle.
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetCanvasLeft(int x);
    void SetCanvasTop(int y);

    int Scale() const { return scale_; }
    void SetScale(int scale);
    int BaseSize() const { return baseSize_; }
    void SetBaseSize(int size);
    // The symbol size in pixels and half of it.
    int Size() const { return size_; }
    int HalfSize() const { return halfSize_; }

    bool DisplayMode() const { return displayMode_; }
    virtual void SetDisplayMode(bool on);

    void AddTarget(TGraphicTarget& target);
    void RemoveTarget(TGraphicTarget& target);
    TGraphicTarget* GetTarget(int index) const;
    int GetTargetCount() const { return static_cast<int>(targets_.size()); }

    // The aggregated target value and deficit shown beside the element in display mode.
    bool ShowTargetValue() const { return showTargetValue_; }
    void SetShowTargetValue(bool show);
    bool ShowTargetMissingVolume() const { return showTargetMissingVolume_; }
    void SetShowTargetMissingVolume(bool show);
    // The pointed-to values must outlive the element.
    void BindTargetValues(const bool* hasTarget, const bool* targetFailed, const double* targetValue,
                          const double* missingVolume);
    bool TargetValuesBound() const { return targetValuesBound_; }
    // Bound target values that say a target hangs on the element.
    bool HasTarget() const { return targetValuesBound_ && *hasTarget_; }
    // Re-reads the bound values into the labels and the drawing; only what changed is touched.
    virtual void UpdateValueLabels();

    std::function<void(TGraphicNetworkElement&)> OnMouseEnter;
    std::function<void(TGraphicNetworkElement&)> OnMouseLeave;

    virtual void UpdateBounds() = 0;
    virtual void UpdateLabelPosition() = 0;
    // Bounds, caption, then every attached target.
    virtual void UpdateLayout();
    virtual void UpdateSize() = 0;
    virtual void BringElementToFront();
    // Re-reads what the element shows of its model object (after the owner's form edited it).
    virtual void UpdateFromData() {}

    // Checks that nothing hangs on the element any more, then detaches it from what it hangs on. A refusal
    // raises before anything changed. The canvas frees the element afterwards.
    virtual void Release();

    TGraphicNetworkLabel& CaptionLabel() const { return *captionLabel_; }
    TValueLabel& TargetValueLabel() const { return *targetValueLabel_; }
    TValueLabel& MissingVolumeLabel() const { return *missingVolumeLabel_; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return mask_; }
    bool contains(const QPointF& point) const override { return mask_.contains(point); }

    // Caption mouse handling, called by the caption; points are caption coordinates.
    void CaptionMouseDown(Qt::MouseButton button, QPoint point);
    void CaptionMouseMove(QPoint point);
    void CaptionMouseUp(Qt::MouseButton button, QPoint point);
    void CaptionDblClick();
    // Runs a handler of the caption's events as the element's own.
    void CaptionEvent(const std::function<void()>& body);

protected:
    TGraphicNetworkElement(TGraphicNetwork& canvas, const std::string& id, TNetworkElementType type);

    // The hit shape in item coordinates: clicks count only inside it.
    virtual QPainterPath DrawMask() const = 0;
    void RedrawMask();
    void SetControlSize(int width, int height);
    // Stores the caption offset without placing the caption again.
    void StoreLabelOffset(QPoint offset) { labelOffset_ = offset; }
    // Raises unless no target hangs on the element any more.
    void CheckNoTargets() const;
    // A value label of the kind, on the canvas and taken off it with the element.
    std::unique_ptr<TValueLabel> MakeValueLabel(QColor background, QColor text = Qt::black);
    void SetSymbolSize(int size);
    void Repaint() { update(); }

    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    // Mouse behaviour, in canvas coordinates.
    virtual void MouseDown(Qt::MouseButton button, QPoint point);
    virtual void MouseMove(QPoint point);
    virtual void MouseUp(Qt::MouseButton button, QPoint point);
    virtual void DblClick();

    // Every value the drawing depends on in display mode; a change repaints the element.
    virtual void CollectShownValues(std::vector<double>& values) const;
    // The red failure frame: bound target values, show failure on, a target that failed.
    bool FailureShown() const;
    // Places the two common labels one under the other from (left, top) on.
    void PlaceCommonLabels(int left, int top);
    void BringCommonLabelsToFront();
    void RaiseItem(QGraphicsItem& item) const;
    static QString ValueText(double value);

    bool ownValuesBound_ = false;
    bool designValuesBound_ = false;

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    // Runs an event handler: exceptions are shown, deletions wait until it returned.
    template <typename Body> void HandleEvent(Body&& body);
    void UpdateCaptionVisibility();
    void RefreshCommonLabels();

    TGraphicNetwork& canvas_;
    TNetworkElementType type_;
    std::string name_;
    int baseSize_;
    int scale_;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    int size_ = 0;
    int halfSize_ = 0;
    QPoint labelOffset_;
    model::TNet* data_ = nullptr;
    bool selected_ = false;
    bool displayMode_;
    bool showName_ = true;
    bool showFailure_ = false;
    bool showTargetValue_;
    bool showTargetMissingVolume_;
    std::string caption_;
    int fontSize_ = 8;
    std::vector<TGraphicTarget*> targets_;
    bool captionDragging_ = false;
    QPoint captionDownPoint_;
    QPoint captionDragStart_;
    QPainterPath mask_;
    const bool* hasTarget_ = nullptr;
    const bool* targetFailed_ = nullptr;
    const double* targetValue_ = nullptr;
    const double* missingVolume_ = nullptr;
    bool targetValuesBound_ = false;
    std::vector<double> shownValues_;
    std::unique_ptr<TGraphicNetworkLabel> captionLabel_;
    std::unique_ptr<TValueLabel> targetValueLabel_;
    std::unique_ptr<TValueLabel> missingVolumeLabel_;
    std::vector<QGraphicsItem*> kindLabels_;
};

} // namespace ui
