#pragma once

#include "tests/support/recordingPorts.h"
#include "ui/editor/graphicNetwork.h"

#include <QEvent>
#include <QImage>
#include <QPoint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ui_test {

// An element notification as the owner received it.
struct Notification {
    std::string kind; // "selected", "double click", "dragged"
    std::string id;
    ui::TNetworkElementType type;
};

// A shown canvas whose notifications are recorded, and mouse events sent to its viewport as the window
// system would send them.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest();
    ~CanvasTest() override;

    void press(QPoint point, Qt::MouseButton button = Qt::LeftButton);
    void move(QPoint point, Qt::MouseButtons buttons = Qt::LeftButton);
    void release(QPoint point, Qt::MouseButton button = Qt::LeftButton);
    void click(QPoint point, Qt::MouseButton button = Qt::LeftButton);
    void doubleClick(QPoint point);

    // The viewport as drawn now.
    QImage render() const;
    std::vector<std::string> kinds() const;

    testing_support::RecordingUserPorts ports;
    std::unique_ptr<ui::TGraphicNetwork> canvas;
    std::vector<Notification> notifications;
    std::vector<QPoint> canvasPresses;

private:
    void send(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons);
};

QPoint centerOf(const ui::TGraphicNetworkElement& element);

} // namespace ui_test
