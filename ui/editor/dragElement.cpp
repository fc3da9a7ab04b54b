#include "ui/editor/dragElement.h"

#include "ui/editor/graphicNetwork.h"

#include <cmath>

namespace ui {

namespace {

constexpr double kDragThreshold = 5;

} // namespace

void TGraphicDragElement::SetCenterX(int x) {
    if (x == centerX_)
        return;
    centerX_ = x;
    UpdateLayout();
}

void TGraphicDragElement::SetCenterY(int y) {
    if (y == centerY_)
        return;
    centerY_ = y;
    UpdateLayout();
}

void TGraphicDragElement::SetPosition(int x, int y) {
    // One layout for both coordinates: a dragged node moves every line attached to it.
    if (x == centerX_ && y == centerY_)
        return;
    StoreCenter(x, y);
    UpdateLayout();
}

void TGraphicDragElement::MouseDown(Qt::MouseButton button, QPoint point) {
    TGraphicNetworkElement::MouseDown(button, point);
    if (button != Qt::LeftButton)
        return;
    pressPoint_ = point;
    grabOffset_ = QPoint(centerX_, centerY_) - point;
    armed_ = true;
}

void TGraphicDragElement::MouseMove(QPoint point) {
    TGraphicNetworkElement::MouseMove(point);
    if (dragging_)
        SetPosition(point.x() + grabOffset_.x(), point.y() + grabOffset_.y());
    if (armed_ && std::hypot(double(point.x() - pressPoint_.x()), double(point.y() - pressPoint_.y())) >
                      kDragThreshold) {
        dragging_ = true;
        armed_ = false;
    }
}

void TGraphicDragElement::MouseUp(Qt::MouseButton button, QPoint point) {
    armed_ = false;
    if (button == Qt::LeftButton && dragging_) {
        dragging_ = false;
        DragEnded();
        Canvas().ElementDragged(*this);
        return;
    }
    TGraphicNetworkElement::MouseUp(button, point);
}

} // namespace ui
