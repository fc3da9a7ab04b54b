#include "canvasFixture.h"

#include "ui/editor/dragElement.h"

#include <QApplication>
#include <QMouseEvent>

namespace ui_test {

CanvasTest::CanvasTest() : canvas(std::make_unique<ui::TGraphicNetwork>()) {
    canvas->resize(640, 480);
    canvas->show();
    const auto record = [this](const char* kind) {
        return [this, kind](ui::TGraphicNetworkElement& element, ui::TNetworkElementType type) {
            notifications.push_back({kind, element.GetID(), type});
        };
    };
    canvas->OnElementSelected = record("selected");
    canvas->OnElementDoubleClick = record("double click");
    canvas->OnElementDragged = record("dragged");
    canvas->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        canvasPresses.emplace_back(x, y);
    };
}

CanvasTest::~CanvasTest() = default;

void CanvasTest::send(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWidget* viewport = canvas->viewport();
    QMouseEvent event(type, QPointF(point), QPointF(viewport->mapToGlobal(point)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void CanvasTest::press(QPoint point, Qt::MouseButton button) {
    send(QEvent::MouseButtonPress, point, button, button);
}

void CanvasTest::move(QPoint point, Qt::MouseButtons buttons) {
    send(QEvent::MouseMove, point, Qt::NoButton, buttons);
}

void CanvasTest::release(QPoint point, Qt::MouseButton button) {
    send(QEvent::MouseButtonRelease, point, button, Qt::NoButton);
}

void CanvasTest::click(QPoint point, Qt::MouseButton button) {
    press(point, button);
    release(point, button);
}

void CanvasTest::doubleClick(QPoint point) {
    click(point);
    send(QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton);
    release(point);
}

QImage CanvasTest::render() const {
    return canvas->viewport()->grab().toImage();
}

std::vector<std::string> CanvasTest::kinds() const {
    std::vector<std::string> result;
    for (const Notification& n : notifications)
        result.push_back(n.kind);
    return result;
}

QPoint centerOf(const ui::TGraphicNetworkElement& element) {
    const auto& drag = dynamic_cast<const ui::TGraphicDragElement&>(element);
    return QPoint(drag.CenterX(), drag.CenterY());
}

} // namespace ui_test
