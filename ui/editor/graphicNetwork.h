#pragma once

#include "ui/editor/networkElementType.h"
#include "ui/editor/showFlags.h"

#include <QGraphicsView>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

class TGraphicNetworkElement;
class TGraphicNodeElement;
class TGraphicNode;
class TGraphicWaterTreatmentPlant;
class TGraphicRiverNode;
class TGraphicReservoir;
class TGraphicPolylineElement;
class TGraphicPipe;
class TGraphicPump;
class TGraphicTurbine;
class TGraphicRiver;
class TGraphicBorehole;
class TGraphicInflow;
class TGraphicTarget;
class TFrmLegend;
class TFrmNetworkAlign;

// The scroll codes a scroll bar reports, in the order the design numbers them.
enum class TScrollCode {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};

using TGNElementEvent = std::function<void(TGraphicNetworkElement& element, TNetworkElementType type)>;
// The handler may change the position; the scroll bar then moves there.
using TGNScrollEvent = std::function<void(Qt::Orientation kind, TScrollCode code, int& scrollPos)>;
using TGNMouseButtonEvent =
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)>;
using TGNMouseMoveEvent =
    std::function<void(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y)>;

// The scrollable surface a water network is drawn and edited on. It owns one element per network
// component, keeps them in per-kind lists and by ID, enforces the creation and deletion rules, tracks the
// selection and reports element events to its owner synchronously. It knows nothing of the model: the
// owner gives each element its ID, caption, position and model object (Data).
class TGraphicNetwork : public QGraphicsView {
    Q_OBJECT

public:
    explicit TGraphicNetwork(QWidget* parent = nullptr);
    ~TGraphicNetwork() override;

    // Node elements, centred at (x, y) in canvas coordinates.
    TGraphicNode* AddNode(const std::string& id, int x, int y);
    TGraphicWaterTreatmentPlant* AddWaterTreatmentPlant(const std::string& id, int x, int y);
    TGraphicRiverNode* AddRiverNode(const std::string& id, int x, int y);
    TGraphicReservoir* AddReservoir(const std::string& id, int x, int y);
    // Lines from the upstream node1 to node2.
    TGraphicPipe* AddPipe(const std::string& id, TGraphicNodeElement* node1, TGraphicNodeElement* node2);
    TGraphicPump* AddPump(const std::string& id, TGraphicNodeElement* node1, TGraphicNodeElement* node2);
    TGraphicTurbine* AddTurbine(const std::string& id, TGraphicNodeElement* node1,
                                TGraphicNodeElement* node2);
    TGraphicRiver* AddRiver(const std::string& id, TGraphicNodeElement* node1, TGraphicNodeElement* node2);
    TGraphicPipe* AddPipeByID(const std::string& id, const std::string& node1Id, const std::string& node2Id);
    TGraphicPump* AddPumpByID(const std::string& id, const std::string& node1Id, const std::string& node2Id);
    TGraphicTurbine* AddTurbineByID(const std::string& id, const std::string& node1Id,
                                    const std::string& node2Id);
    TGraphicRiver* AddRiverByID(const std::string& id, const std::string& node1Id,
                                const std::string& node2Id);
    // Children hanging on a node (boreholes, inflows) or on a node or line (targets).
    TGraphicBorehole* AddBorehole(const std::string& id, TGraphicNodeElement* node);
    TGraphicInflow* AddInflow(const std::string& id, TGraphicNodeElement* node);
    TGraphicTarget* AddTarget(const std::string& id, TGraphicNetworkElement* element);
    TGraphicBorehole* AddBoreholeByID(const std::string& id, const std::string& nodeId);
    TGraphicInflow* AddInflowByID(const std::string& id, const std::string& nodeId);
    TGraphicTarget* AddTargetByID(const std::string& id, const std::string& elementId);

    // Refuses an empty ID or one already on the canvas.
    void CheckElementID(const std::string& id) const;
    // The element with that ID, or null.
    TGraphicNetworkElement* FindElement(const std::string& id) const;

    // False when the element is not on the canvas. Refuses (raises) an element that something still hangs
    // on, unless RecursiveDelete, which deletes what hangs on it first.
    bool DeleteElement(TGraphicNetworkElement* element);
    void ClearNetwork();
    void ClearSelection();
    const std::vector<TGraphicNetworkElement*>& Selection() const { return selection_; }

    // Direction 0 up, 1 down, 2 left, 3 right; never beyond the top or left edge.
    void ShiftNetwork(int direction, int amount);
    void SnapToGrid(int dx, int dy);
    // Side 0 top, 1 bottom, 2 left, 3 right.
    int GetExtent(int side) const;

    bool DisplayMode() const { return displayMode_; }
    void SetDisplayMode(bool on);
    void RefreshValues();

    bool GetShowFlag(TShowFlag flag) const { return showFlags_[static_cast<std::size_t>(flag)]; }
    void SetShowFlag(TShowFlag flag, bool value);

    TGraphicNode* GetNode(int index) const;
    int GetNodeCount() const { return static_cast<int>(nodes_.size()); }
    TGraphicWaterTreatmentPlant* GetWaterTreatmentPlant(int index) const;
    int GetWaterTreatmentPlantCount() const { return static_cast<int>(waterTreatmentPlants_.size()); }
    TGraphicRiverNode* GetRiverNode(int index) const;
    int GetRiverNodeCount() const { return static_cast<int>(riverNodes_.size()); }
    TGraphicReservoir* GetReservoir(int index) const;
    int GetReservoirCount() const { return static_cast<int>(reservoirs_.size()); }
    TGraphicPipe* GetPipe(int index) const;
    int GetPipeCount() const { return static_cast<int>(pipes_.size()); }
    TGraphicRiver* GetRiver(int index) const;
    int GetRiverCount() const { return static_cast<int>(rivers_.size()); }
    TGraphicBorehole* GetBorehole(int index) const;
    int GetBoreholeCount() const { return static_cast<int>(boreholes_.size()); }
    TGraphicInflow* GetInflow(int index) const;
    int GetInflowCount() const { return static_cast<int>(inflows_.size()); }
    TGraphicTarget* GetTarget(int index) const;
    int GetTargetCount() const { return static_cast<int>(targets_.size()); }
    // Every element in order of creation.
    TGraphicNetworkElement* GetElement(int index) const;
    int GetElementCount() const { return static_cast<int>(elements_.size()); }

    int BaseSize() const { return baseSize_; }
    void SetBaseSize(int size);
    int Scale() const { return scale_; }
    void SetScale(int scale);
    int ScrollAperture() const { return scrollAperture_; }
    void SetScrollAperture(int aperture);
    bool HighlightNodes() const { return highlightNodes_; }
    void SetHighlightNodes(bool on) { highlightNodes_ = on; }
    bool RecursiveDelete() const { return recursiveDelete_; }
    void SetRecursiveDelete(bool on) { recursiveDelete_ = on; }
    bool SingleSelection() const { return singleSelection_; }
    void SetSingleSelection(bool on) { singleSelection_ = on; }
    QColor Color() const;
    void SetColor(const QColor& color);

    // The canvas's layout dialog, made when first asked for; it keeps its settings between showings.
    TFrmNetworkAlign& LayoutForm();
    void SetLayoutFormVisible(bool visible);
    // The legend explains display mode: it is shown only in display mode and hidden on leaving it.
    void SetLegendVisible(bool visible);
    bool GetLegendVisible() const;

    // Client point plus the scroll positions.
    QPoint ToCanvasPoint(QPoint clientPoint) const;

    TGNScrollEvent OnScroll;
    TGNElementEvent OnElementSelected;
    TGNElementEvent OnElementDoubleClick;
    TGNElementEvent OnElementDragged;
    // A press and release on the canvas itself, not on an element.
    TGNMouseButtonEvent OnMouseDown;
    TGNMouseButtonEvent OnMouseUp;
    // Every move over the canvas, also over elements.
    TGNMouseMoveEvent OnMouseMove;

    // What elements tell their canvas; each is handled at once.
    void ElementSelected(TGraphicNetworkElement& element);
    void ElementDeselected(TGraphicNetworkElement& element);
    void ElementDoubleClicked(TGraphicNetworkElement& element);
    void ElementDragged(TGraphicNetworkElement& element);
    // A mouse move handed in by position alone (no buttons, no modifiers).
    void MouseMovedTo(QPoint canvasPoint);

    // The stacking order of items that come to the front.
    qreal NextZ() { return ++topZ_; }

    void UpdateScrollRanges();
    // Scrolls to the network's top-left corner less one ScrollAperture (the origin for an empty canvas),
    // with ranges that reach from there over the whole network.
    void ShowNetworkTopLeft();

    // Marks an element's event handler as running. What the owner deletes meanwhile (it deletes elements
    // from inside their own notifications, and may show a message box there) is freed only after the
    // last handler returned.
    class HandlerScope {
    public:
        explicit HandlerScope(TGraphicNetwork& canvas) : canvas_(canvas) { ++canvas_.handlersRunning_; }
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        TGraphicNetwork& canvas_;
    };

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    template <typename Element, typename Listed, typename... Args>
    Element* Adopt(std::vector<Listed*>& list, const std::string& id, Args&&... args);
    template <typename Line, typename Listed>
    Line* AddLine(std::vector<Listed*>& list, const std::string& id, TGraphicNodeElement* node1,
                  TGraphicNodeElement* node2);
    template <typename Child, typename Listed, typename Parent>
    Child* AddChild(std::vector<Listed*>& list, const std::string& id, Parent* parent);
    TGraphicNodeElement* FindNode(const std::string& id) const;
    // Elements of another canvas, or deleted ones, cannot be attached to.
    bool Holds(const TGraphicNetworkElement* element) const;
    void DeleteAttachments(TGraphicNetworkElement& element);
    void RemoveFromKindList(TGraphicNetworkElement& element);
    void RetireAll();
    void ScheduleFlush();
    void FlushRetired();
    void HandleScroll(Qt::Orientation kind, TScrollCode code);
    void UpdateScrollRange(Qt::Orientation kind, TScrollCode code, int extent, int clientSize);
    void SetScrollRange(Qt::Orientation kind, int position, int extent, int clientSize);
    void ApplySceneRect();
    void CanvasPressed(QMouseEvent& event);
    void FireMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint canvasPoint);

    std::unique_ptr<TFrmNetworkAlign> layoutForm_;
    // Made when first shown: it draws its symbols on a canvas of its own.
    std::unique_ptr<TFrmLegend> legendForm_;
    std::vector<std::unique_ptr<TGraphicNetworkElement>> elements_;
    std::unordered_map<std::string, TGraphicNetworkElement*> byId_;
    // Deleted elements wait here, detached and off the canvas, until no element handler runs.
    std::vector<std::unique_ptr<TGraphicNetworkElement>> retired_;
    int handlersRunning_ = 0;
    bool flushWanted_ = false;
    std::vector<TGraphicNode*> nodes_;
    std::vector<TGraphicWaterTreatmentPlant*> waterTreatmentPlants_;
    std::vector<TGraphicRiverNode*> riverNodes_;
    std::vector<TGraphicReservoir*> reservoirs_;
    std::vector<TGraphicPipe*> pipes_;
    std::vector<TGraphicRiver*> rivers_;
    std::vector<TGraphicBorehole*> boreholes_;
    std::vector<TGraphicInflow*> inflows_;
    std::vector<TGraphicTarget*> targets_;
    std::vector<TGraphicNetworkElement*> selection_;
    std::array<bool, kShowFlagCount> showFlags_;
    int scale_ = 1;
    int scrollAperture_ = 100;
    int baseSize_ = 20;
    bool highlightNodes_ = false;
    bool recursiveDelete_ = false;
    bool singleSelection_ = true;
    bool displayMode_ = false;
    bool canvasPressed_ = false;
    qreal topZ_ = 0;
    int horizontalRange_ = 0;
    int verticalRange_ = 0;
};

} // namespace ui
