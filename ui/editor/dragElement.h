#pragma once

#include "ui/editor/networkElement.h"

namespace ui {

// An element the user drags as a whole (nodes and children). A drag starts only after the pointer moved
// more than 5 pixels from the press; a shorter move is a click, which selects.
class TGraphicDragElement : public TGraphicNetworkElement {
public:
    int CenterX() const { return centerX_; }
    int CenterY() const { return centerY_; }
    virtual void SetCenterX(int x);
    virtual void SetCenterY(int y);
    virtual void SetPosition(int x, int y);
    bool Dragging() const { return dragging_; }

protected:
    using TGraphicNetworkElement::TGraphicNetworkElement;

    void MouseDown(Qt::MouseButton button, QPoint point) override;
    void MouseMove(QPoint point) override;
    void MouseUp(Qt::MouseButton button, QPoint point) override;
    // Runs when a drag ends, before the canvas hears of it.
    virtual void DragEnded() {}

    // Stores the centre without laying the element out.
    void StoreCenter(int x, int y) {
        centerX_ = x;
        centerY_ = y;
    }

private:
    bool dragging_ = false;
    int centerX_ = 0;
    int centerY_ = 0;
    QPoint grabOffset_;
    QPoint pressPoint_;
    bool armed_ = false;
};

} // namespace ui
