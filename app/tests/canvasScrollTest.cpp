#include "app/tests/mainFormFixture.h"
#include "model/network/nodes.h"
#include "model/session/morvaneScenario.h"
#include "ui/editor/graphicNetwork.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace app_test {
namespace {

class CanvasScrollTest : public MainFormTest {
protected:
    CanvasScrollTest() {
        window().setWindowState(Qt::WindowNoState);
        window().resize(800, 600);
        window().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    void drawJunctionsAt(std::initializer_list<QPoint> points) {
        for (const QPoint at : points) {
            auto* junction = new model::TJunction(current());
            junction->X_CANVAS = at.x();
            junction->Y_CANVAS = at.y();
        }
        window().RefreshNetwork();
    }

    ui::TGraphicNetwork& canvas() const { return window().DesignCanvas(); }
    QScrollBar& horizontal() const { return *canvas().horizontalScrollBar(); }
    QScrollBar& vertical() const { return *canvas().verticalScrollBar(); }
};

TEST_F(CanvasScrollTest, TheRangeReachesFromTheTopLeftOverTheWholeNetwork) {
    drawJunctionsAt({{600, 500}, {2600, 500}, {600, 1800}, {2600, 1800}});
    const int margin = canvas().ScrollAperture();
    EXPECT_EQ(horizontal().value(), canvas().GetExtent(2) - margin);
    EXPECT_EQ(vertical().value(), canvas().GetExtent(0) - margin);
    EXPECT_EQ(horizontal().maximum() + canvas().viewport()->width(), canvas().GetExtent(3) + margin);
    EXPECT_EQ(vertical().maximum() + canvas().viewport()->height(), canvas().GetExtent(1) + margin);
    // What is shown is where the scroll bars say.
    EXPECT_EQ(canvas().mapToScene(QPoint(0, 0)).toPoint(), QPoint(horizontal().value(), vertical().value()));
}

TEST_F(CanvasScrollTest, ANewDrawingDropsTheRangeOfAnEarlierScroll) {
    drawJunctionsAt({{600, 500}, {5000, 4000}});
    horizontal().setValue(horizontal().maximum());
    vertical().setValue(vertical().maximum());
    for (model::TJunction* junction : current().Junctions()) {
        junction->X_CANVAS = 300;
        junction->Y_CANVAS = 200;
    }
    window().RefreshNetwork();
    // The small network fits the window: the thumbs fill all but the margins.
    const int margin = canvas().ScrollAperture();
    EXPECT_EQ(horizontal().value(), canvas().GetExtent(2) - margin);
    EXPECT_EQ(horizontal().maximum(), horizontal().value() + margin);
    EXPECT_EQ(vertical().maximum(), vertical().value() + margin);
}

TEST_F(MainFormTest, AnEmptyNetworkStartsAtTheOrigin) {
    window().RefreshNetwork();
    EXPECT_EQ(window().DesignCanvas().horizontalScrollBar()->value(), 0);
    EXPECT_EQ(window().DesignCanvas().verticalScrollBar()->value(), 0);
}

} // namespace
} // namespace app_test
