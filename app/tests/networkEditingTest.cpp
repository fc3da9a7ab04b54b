#include "app/tests/mainFormFixture.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/session/morvaneScenario.h"
#include "ui/editor/childElements.h"
#include "ui/editor/elementData.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/junctionForm.h"
#include "ui/editor/networkAlignForm.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/reservoirElement.h"
#include "ui/editor/reservoirForm.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_reservoirForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace app_test {
namespace {

using platform::MessageButton;
using platform::MessageKind;

// A point of the canvas.
QPoint at(int x, int y) {
    return {x, y};
}

// The main window shown, with mouse events sent to its design canvas's viewport as the window system
// sends them.
class NetworkEditingTest : public MainFormTest {
protected:
    NetworkEditingTest() {
        window().showNormal();
        window().resize(1000, 700);
        QApplication::processEvents();
    }

    ui::TGraphicNetwork& canvas() const { return window().DesignCanvas(); }

    void tool(const char* name) { control<QAction>(name).trigger(); }

    void send(QEvent::Type type, QPoint canvasPoint, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* viewport = canvas().viewport();
        const QPoint point = canvasPoint - canvas().ToCanvasPoint(QPoint(0, 0));
        QMouseEvent event(type, QPointF(point), QPointF(viewport->mapToGlobal(point)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void click(QPoint point, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, point, button, button);
        send(QEvent::MouseButtonRelease, point, button, Qt::NoButton);
    }
    void doubleClick(QPoint point) {
        click(point);
        send(QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    }
    void drag(QPoint from, QPoint to) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    std::size_t errorCount() const {
        return static_cast<std::size_t>(
            std::count_if(ports.messageBox.messages().begin(), ports.messageBox.messages().end(),
                          [](const auto& m) { return m.kind == MessageKind::Error; }));
    }
};

TEST_F(NetworkEditingTest, EachPointToolPlacesOneElementAndItsModelObjectThenSelects) {
    struct Case {
        const char* tool;
        int junctions, reservoirs, plants;
    };
    const Case cases[] = {
        {"tbnNewNode", 1, 0, 0},
        {"tbnNewReservoir", 1, 1, 0},
        {"tbnNewWTP", 1, 1, 1},
    };
    int x = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        tool(c.tool);
        click(at(x, 100));
        x += 120;
        EXPECT_EQ(window().EditMode(), 0);
        EXPECT_EQ(current().Junctions().Count(), c.junctions);
        EXPECT_EQ(current().Reservoirs().Count(), c.reservoirs);
        EXPECT_EQ(current().WaterTreatmentPlants().Count(), c.plants);
    }
    ASSERT_EQ(canvas().GetElementCount(), 3);
    for (int i = 0; i < canvas().GetElementCount(); ++i) {
        const ui::TGraphicNetworkElement& element = *canvas().GetElement(i);
        const auto* object = ui::ElementDataAs<model::TNetGentity>(element);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(element.GetID(), std::to_string(object->ID()));
        EXPECT_EQ(element.Caption(), object->NAME());
    }
    EXPECT_EQ(canvas().GetNode(0)->CenterX(), 80);
    EXPECT_EQ(canvas().GetNode(0)->CenterY(), 100);
    // Another button or the right button places nothing.
    tool("tbnNewNode");
    click(at(400, 400), Qt::RightButton);
    EXPECT_EQ(canvas().GetElementCount(), 3);
    EXPECT_EQ(window().EditMode(), 1);
}

TEST_F(NetworkEditingTest, AqueductModeChainsThreeClicksIntoThreeJunctionsAndTwoAqueducts) {
    tool("tbnNewPipe");
    click(at(60, 60));
    EXPECT_EQ(window().StatusPanel(1).text(), "Select downstream node");
    click(at(200, 60));
    click(at(200, 200));
    EXPECT_EQ(window().EditMode(), 3);
    ASSERT_EQ(current().Junctions().Count(), 3);
    ASSERT_EQ(current().Aqueducts().Count(), 2);
    EXPECT_EQ(current().Aqueducts()[0]->NODE_UP, current().Junctions()[0]);
    EXPECT_EQ(current().Aqueducts()[0]->NODE_DOWN, current().Junctions()[1]);
    EXPECT_EQ(current().Aqueducts()[1]->NODE_UP, current().Junctions()[1]);
    EXPECT_EQ(current().Aqueducts()[1]->NODE_DOWN, current().Junctions()[2]);
    EXPECT_EQ(canvas().GetPipeCount(), 2);
}

TEST_F(NetworkEditingTest, RiverModeIgnoresTheSameNodeAndJunctionsSilently) {
    tool("tbnNewNode");
    click(at(300, 300));
    tool("tbnNewRiver");
    click(at(60, 60));   // a new river node, pending
    click(at(60, 60));   // the same node: ignored
    click(at(300, 300)); // a junction: ignored, the river node stays pending
    EXPECT_EQ(current().Rivers().Count(), 0);
    EXPECT_TRUE(ports.messageBox.messages().empty());
    EXPECT_EQ(window().StatusPanel(1).text(), "Select downstream node");
    click(at(160, 60));
    ASSERT_EQ(current().Rivers().Count(), 1);
    EXPECT_EQ(current().RiverNodes().Count(), 2);
    EXPECT_EQ(current().Rivers()[0]->NODE_UP, current().RiverNodes()[0]);
    EXPECT_EQ(window().EditMode(), 6);
}

TEST_F(NetworkEditingTest, LinesBetweenExistingNodesAndChildrenOnNodes) {
    tool("tbnNewNode");
    click(at(60, 60));
    tool("tbnNewReservoir");
    click(at(260, 60));
    tool("tbnNewPump");
    click(at(60, 60));
    click(at(260, 60));
    EXPECT_EQ(window().EditMode(), 0);
    tool("tbnNewTurbine");
    click(at(260, 60));
    click(at(60, 60));
    EXPECT_EQ(window().EditMode(), 0);
    ASSERT_EQ(current().Pumps().Count(), 1);
    ASSERT_EQ(current().Turbines().Count(), 1);
    EXPECT_EQ(current().Turbines()[0]->NODE_UP, current().Reservoirs()[0]);
    tool("tbnNewBorehole");
    click(at(60, 60));
    tool("tbnNewInflow");
    click(at(60, 60)); // a junction takes no inflow: ignored, the tool stays
    EXPECT_EQ(window().EditMode(), 8);
    EXPECT_TRUE(ports.messageBox.messages().empty());
    EXPECT_EQ(current().Inflows().Count(), 0);
    click(at(260, 60));
    EXPECT_EQ(window().EditMode(), 0);
    ASSERT_EQ(current().BoreholeGroups().Count(), 1);
    ASSERT_EQ(current().Inflows().Count(), 1);
    EXPECT_EQ(current().BoreholeGroups()[0]->NODE, current().Junctions()[0]);
    EXPECT_EQ(current().Inflows()[0]->NODE, current().Reservoirs()[0]);
    EXPECT_EQ(canvas().GetBoreholeCount(), 1);
    EXPECT_EQ(canvas().GetInflowCount(), 1);
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(NetworkEditingTest, APumpFromANodeToItselfLeavesNothing) {
    tool("tbnNewNode");
    click(at(60, 60));
    tool("tbnNewPump");
    click(at(60, 60));
    click(at(60, 60));
    ASSERT_EQ(errorCount(), 1u);
    EXPECT_EQ(ports.messageBox.messages().back().text, "Circular pipe not allowed.");
    EXPECT_EQ(current().Pumps().Count(), 0);
    EXPECT_EQ(canvas().GetPipeCount(), 0);
    EXPECT_EQ(window().EditMode(), 0);
}

TEST_F(NetworkEditingTest, EveryKindCanBeDeletedFromDrawingAndModel) {
    QSignalSpy deletions(&window(), &app::TMvMainForm::NetworkElementsDeleted);
    control<QAction>("MnuConfirmDelete").trigger(); // off
    ASSERT_FALSE(window().ConfirmDelete());
    tool("tbnNewPipe");
    click(at(160, 160));
    click(at(360, 160));
    tool("tbnNewBorehole");
    click(at(160, 160));
    const QPoint borehole = canvas().GetBorehole(0)->SymbolCenter();
    tool("tbnDelete");
    click(borehole);
    EXPECT_EQ(current().BoreholeGroups().Count(), 0);
    EXPECT_EQ(canvas().GetBoreholeCount(), 0);
    EXPECT_EQ(window().EditMode(), 11);
    EXPECT_EQ(deletions.count(), 1);
    // A node something hangs on is refused while recursive deletion is off.
    click(at(360, 160));
    EXPECT_EQ(errorCount(), 1u);
    EXPECT_EQ(deletions.count(), 1);
    EXPECT_EQ(current().Junctions().Count(), 2);
    control<QAction>("MnuRecursiveDelete").trigger();
    click(at(360, 160));
    EXPECT_EQ(current().Junctions().Count(), 1);
    EXPECT_EQ(current().Aqueducts().Count(), 0);
    EXPECT_EQ(canvas().GetPipeCount(), 0);
    EXPECT_EQ(canvas().GetNodeCount(), 1);
    EXPECT_EQ(deletions.count(), 2);
}

TEST_F(NetworkEditingTest, NoInTheConfirmationReturnsToSelectMode) {
    tool("tbnNewNode");
    click(at(60, 60));
    tool("tbnDelete");
    ports.messageBox.queueAnswer(MessageButton::No);
    click(at(60, 60));
    ASSERT_FALSE(ports.messageBox.messages().empty());
    EXPECT_EQ(ports.messageBox.messages().back().kind, MessageKind::Confirmation);
    EXPECT_EQ(ports.messageBox.messages().back().text, "Delete the network component 'J1'?");
    EXPECT_EQ(current().Junctions().Count(), 1);
    EXPECT_EQ(window().EditMode(), 0);
}

TEST_F(NetworkEditingTest, ARunTakesTheCanvasBackToSelectMode) {
    tool("tbnNewPipe");
    click(at(60, 60));
    current().SetSystemState(model::TSystemState::Simulating);
    EXPECT_EQ(window().EditMode(), 0);
    EXPECT_TRUE(control<QAction>("tbnSelect").isChecked());
    current().SetSystemState(model::TSystemState::Idle);
    click(at(300, 60));
    EXPECT_EQ(current().Junctions().Count(), 1);
    EXPECT_EQ(current().Aqueducts().Count(), 0);
}

TEST_F(NetworkEditingTest, DoubleClickOpensTheFormOnlyWhileIdle) {
    tool("tbnNewNode");
    click(at(60, 60));
    int shown = 0;
    // The modal form is closed with Cancel as soon as it shows.
    const auto closeForm = [this, &shown] {
        if (forms().ComponentForms().JunctionForm().isVisible()) {
            ++shown;
            forms().ComponentForms().JunctionForm().BitBtnCancelClick();
        }
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, closeForm);
    timer.start(0);
    doubleClick(at(60, 60));
    EXPECT_EQ(shown, 1);
    current().SetSystemState(model::TSystemState::Simulating);
    doubleClick(at(60, 60));
    EXPECT_EQ(shown, 1);
    tool("tbnNewNode");
    click(at(300, 300));
    EXPECT_EQ(current().Junctions().Count(), 1);
    current().SetSystemState(model::TSystemState::Idle);
}

TEST_F(NetworkEditingTest, DoubleClickOnAReservoirOpensTheReservoirForm) {
    tool("tbnNewReservoir");
    click(at(120, 120));
    ASSERT_EQ(current().Reservoirs().Count(), 1);
    int shown = 0;
    const auto closeForm = [this, &shown] {
        if (forms().ComponentForms().ReservoirForm().isVisible()) {
            ++shown;
            forms().ComponentForms().ReservoirForm().BitBtnCancelClick();
        }
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, closeForm);
    timer.start(0);
    doubleClick(at(120, 120));
    EXPECT_EQ(shown, 1);
}

// The symbol grows with the capacity the form gives it: the volume at the spill level on the curve.
TEST_F(NetworkEditingTest, AReservoirEditedOnTheCanvasIsDrawnAtItsNewCapacity) {
    const QPoint centre = at(200, 200);
    tool("tbnNewReservoir");
    click(centre);
    ASSERT_EQ(canvas().GetReservoirCount(), 1);
    const ui::TGraphicReservoir& drawn = *canvas().GetReservoir(0);
    const int before = drawn.Size();
    // A point just outside the symbol as it is drawn now.
    const QPoint beside = centre + QPoint(before / 2 + 6, 0);
    const auto pixel = [this](QPoint point) {
        return canvas().viewport()->grab().toImage().pixelColor(point - canvas().ToCanvasPoint(QPoint(0, 0)));
    };
    const QColor background = pixel(beside);

    ui::TReservoirForm& form = forms().ComponentForms().ReservoirForm();
    ui_test::whenShown(form, [&form] {
        form.AddRecord("100", "0", "0");
        form.AddRecord("110", "400", "40");
        form.Design().EdtMaxLevel2->setText("110");
        form.Design().EdtMinLevel2->setText("100");
        form.Design().EdtInitLevel->setText("105");
        form.Design().BitBtnOK->click();
    });
    doubleClick(centre);
    QApplication::processEvents();

    const auto& reservoir = *current().Reservoirs().Get(0);
    ASSERT_EQ(reservoir.Capacity(), 400);
    // Two pixels a square root of the capacity more than the base symbol.
    EXPECT_EQ(drawn.Size(), before / 2 + 40);
    EXPECT_NE(pixel(beside), background);
}

TEST_F(NetworkEditingTest, ADragMarksTheScenarioModified) {
    tool("tbnNewNode");
    click(at(60, 60));
    current().SetModified(false);
    window().UpdateCaption(&current());
    drag(at(60, 60), at(120, 90));
    EXPECT_TRUE(window().windowTitle().endsWith(" *"));
}

TEST_F(NetworkEditingTest, MovingACaptionMarksTheScenarioModifiedAndAClickOnItDoesNot) {
    tool("tbnNewNode");
    click(at(60, 60));
    tool("tbnSelect");
    const QPoint caption = at(60, 40); // the caption lies 20 pixels above its junction's centre
    current().SetModified(false);
    window().UpdateCaption(&current());
    click(caption);
    EXPECT_FALSE(current().Modified());
    drag(caption, at(90, 30));
    EXPECT_EQ(canvas().GetNode(0)->LabelOffset(), QPoint(30, -30));
    EXPECT_TRUE(current().Modified());
    EXPECT_TRUE(window().windowTitle().endsWith(" *"));
}

TEST_F(NetworkEditingTest, TheScrollBarsMoveOverTheNetwork) {
    tool("tbnNewNode");
    click(at(60, 60));
    canvas().GetNode(0)->SetPosition(2000, 1500);
    canvas().UpdateScrollRanges();
    QApplication::processEvents();
    for (QScrollBar* bar : {canvas().horizontalScrollBar(), canvas().verticalScrollBar()}) {
        SCOPED_TRACE(bar->orientation());
        EXPECT_EQ(bar->value(), 0);
        EXPECT_GT(bar->maximum(), 1000);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
        EXPECT_GT(bar->value(), 0);
        const int moved = bar->value();
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QApplication::processEvents();
        EXPECT_LT(bar->value(), moved);
    }
    // The wheel scrolls down, as far as the network reaches.
    QScrollBar& vertical = *canvas().verticalScrollBar();
    const int before = vertical.value();
    const QPoint inside(100, 100);
    QWheelEvent wheel(QPointF(inside), QPointF(canvas().viewport()->mapToGlobal(inside)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas().viewport(), &wheel);
    EXPECT_GT(vertical.value(), before);
}

TEST_F(NetworkEditingTest, ADrawnNetworkStartsAtItsTopLeftCorner) {
    auto* junction = new model::TJunction(current());
    junction->X_CANVAS = 2000;
    junction->Y_CANVAS = 1500;
    window().RefreshNetwork();
    // One scroll aperture before the corner, however wide the window is, with the node in sight.
    const ui::TGraphicNode& node = *canvas().GetNode(0);
    const QScrollBar& horizontal = *canvas().horizontalScrollBar();
    const QScrollBar& vertical = *canvas().verticalScrollBar();
    EXPECT_EQ(horizontal.value(), node.X() - canvas().ScrollAperture());
    EXPECT_EQ(vertical.value(), node.Y() - canvas().ScrollAperture());
    EXPECT_GT(horizontal.value(), 0);
    EXPECT_TRUE(canvas().viewport()->rect().contains(QPoint(node.CenterX(), node.CenterY()) -
                                                     canvas().ToCanvasPoint(QPoint(0, 0))));
}

TEST_F(NetworkEditingTest, LayoutInTheViewMenuShowsTheCanvasLayoutDialog) {
    control<QAction>("MnuLayout").trigger();
    EXPECT_TRUE(canvas().LayoutForm().isVisible());
    EXPECT_EQ(canvas().LayoutForm().windowTitle(), "Layout network");
    if (const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS"); !folder.isEmpty())
        canvas().LayoutForm().grab().save(QString::fromLocal8Bit(folder) + "/layoutDialog.png");
}

TEST_F(NetworkEditingTest, CopyPutsTheWindowsImageOnTheClipboard) {
    QGuiApplication::clipboard()->clear();
    control<QAction>("N5").trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), window().grab().size());
}

} // namespace
} // namespace app_test
