#include "canvasFixture.h"
#include "platform/exception.h"
#include "ui/editor/childElements.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/reservoirElement.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <gtest/gtest.h>

namespace {

using namespace ui;
using ui_test::CanvasTest;
using ui_test::centerOf;

using ElementMouseTest = CanvasTest;

TEST_F(ElementMouseTest, AShortMoveSelectsWithoutMoving) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    press({100, 100});
    move({103, 100});
    release({103, 100});
    EXPECT_EQ(centerOf(*node), QPoint(100, 100));
    EXPECT_TRUE(node->Selected());
    EXPECT_TRUE(node->CaptionLabel().font().bold());
    EXPECT_EQ(kinds(), std::vector<std::string>{"selected"});
    ASSERT_EQ(canvas->Selection().size(), 1u);
    EXPECT_EQ(canvas->Selection().front(), node);
}

TEST_F(ElementMouseTest, AMovePastFivePixelsDragsAndNotifiesOnce) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    press({102, 101});
    move({106, 101}); // 4 pixels: still armed
    EXPECT_FALSE(node->Dragging());
    move({108, 101}); // 6 pixels: the drag starts, the node does not move yet
    EXPECT_TRUE(node->Dragging());
    EXPECT_EQ(centerOf(*node), QPoint(100, 100));
    move({122, 131});
    EXPECT_EQ(centerOf(*node), QPoint(120, 130)); // the grab offset is kept
    release({122, 131});
    EXPECT_EQ(kinds(), std::vector<std::string>{"dragged"});
    EXPECT_FALSE(node->Selected());
    EXPECT_FALSE(node->Dragging());
}

TEST_F(ElementMouseTest, ADoubleClickNotifiesOnceAndTheNextPressDragsNormally) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    bool grabbedDuringNotification = true;
    canvas->OnElementDoubleClick = [&](TGraphicNetworkElement& element, TNetworkElementType type) {
        // A modal form opens here: no item may keep the mouse.
        grabbedDuringNotification = canvas->scene()->mouseGrabberItem() != nullptr;
        notifications.push_back({"double click", element.GetID(), type});
    };
    doubleClick({100, 100});
    EXPECT_EQ(kinds(), (std::vector<std::string>{"selected", "double click"}));
    EXPECT_EQ(notifications.back().type, gnNode);
    EXPECT_FALSE(grabbedDuringNotification);

    notifications.clear();
    press({100, 100});
    move({110, 100});
    move({130, 110});
    release({130, 110});
    EXPECT_EQ(centerOf(*node), QPoint(130, 110));
    EXPECT_EQ(kinds(), std::vector<std::string>{"dragged"});
}

TEST_F(ElementMouseTest, APressOutsideTheShapeFallsThroughToWhatLiesBelow) {
    TGraphicReservoir* reservoir = canvas->AddReservoir("1", 100, 100); // square 81..120
    TGraphicNode* junction = canvas->AddNode("2", 118, 118);            // circle around (118, 118)
    click({118, 118});
    EXPECT_TRUE(junction->Selected());
    click({109, 109}); // inside the junction's rectangle, outside its circle, on the reservoir
    EXPECT_TRUE(reservoir->Selected());
    EXPECT_FALSE(junction->Selected());
    EXPECT_TRUE(canvasPresses.empty());
    click({118, 118}); // the pressed reservoir came to the front and now covers the junction
    EXPECT_TRUE(reservoir->Selected());

    click({300, 300}); // corner of nothing: the canvas itself
    click({110, 130}); // the junction's corner, beyond the reservoir
    EXPECT_EQ(canvasPresses, (std::vector<QPoint>{{300, 300}, {110, 130}}));
}

TEST_F(ElementMouseTest, SelectingAnotherElementDeselectsThePreviousOne) {
    TGraphicNode* first = canvas->AddNode("1", 100, 100);
    TGraphicNode* second = canvas->AddNode("2", 200, 100);
    click({100, 100});
    click({200, 100});
    EXPECT_FALSE(first->Selected());
    EXPECT_FALSE(first->CaptionLabel().font().bold());
    EXPECT_TRUE(second->Selected());
    EXPECT_EQ(canvas->Selection(), std::vector<TGraphicNetworkElement*>{second});

    canvas->SetSingleSelection(false);
    click({100, 100});
    EXPECT_EQ(canvas->Selection().size(), 2u);
    canvas->ClearSelection();
    EXPECT_TRUE(canvas->Selection().empty());
    EXPECT_FALSE(second->Selected());
}

TEST_F(ElementMouseTest, InDisplayModeAClickNeitherSelectsNorNotifies) {
    canvas->SetDisplayMode(true);
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    click({100, 100});
    EXPECT_FALSE(node->Selected());
    EXPECT_TRUE(canvas->Selection().empty());
    EXPECT_TRUE(notifications.empty());
}

TEST_F(ElementMouseTest, ARightClickOnTheCaptionHidesItUnlessThePointerMoved) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    const QPoint caption(100, 80); // 10 pixels above the junction's top edge
    press(caption, Qt::RightButton);
    move(caption + QPoint(3, 0), Qt::RightButton);
    release(caption + QPoint(3, 0), Qt::RightButton);
    EXPECT_TRUE(node->CaptionLabel().isVisible());

    click(caption, Qt::RightButton);
    EXPECT_FALSE(node->ShowName());
    EXPECT_FALSE(node->CaptionLabel().isVisible());
}

TEST_F(ElementMouseTest, DraggingTheCaptionMovesItsOffset) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    EXPECT_EQ(node->LabelOffset(), QPoint(0, -20));
    press({100, 80});
    move({104, 83});
    move({110, 90});
    release({110, 90});
    EXPECT_EQ(node->LabelOffset(), QPoint(10, -10));
    EXPECT_EQ(node->CaptionLabel().CenterX(), 110);
    EXPECT_EQ(node->CaptionLabel().CenterY(), 90);
    EXPECT_TRUE(node->Selected()); // a click on the caption selects its element
    EXPECT_EQ(centerOf(*node), QPoint(100, 100));
}

TEST_F(ElementMouseTest, AnEmptyCaptionIsNeverShown) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    node->SetCaption("");
    node->SetShowName(true);
    EXPECT_FALSE(node->CaptionLabel().isVisible());
    node->SetCaption("J1");
    EXPECT_TRUE(node->CaptionLabel().isVisible());
}

TEST_F(ElementMouseTest, EveryMoveIsReportedInCanvasCoordinates) {
    canvas->AddNode("1", 100, 100);
    std::vector<QPoint> moves;
    canvas->OnMouseMove = [&](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        moves.emplace_back(x, y);
    };
    move({50, 60}, Qt::NoButton);
    move({100, 100}, Qt::NoButton); // over the junction
    canvas->MouseMovedTo({7, 8});
    EXPECT_EQ(moves, (std::vector<QPoint>{{50, 60}, {100, 100}, {7, 8}}));
}

TEST_F(ElementMouseTest, TheOwnerMayDeleteAnElementInsideItsNotification) {
    canvas->AddNode("1", 100, 100);
    canvas->OnElementSelected = [&](TGraphicNetworkElement& element, TNetworkElementType) {
        canvas->DeleteElement(&element);
        QCoreApplication::processEvents(); // as a message box shown here would
    };
    click({100, 100});
    EXPECT_EQ(canvas->GetElementCount(), 0);
    QCoreApplication::processEvents();
    click({100, 100});
    EXPECT_EQ(canvasPresses.size(), 1u);

    // A press on a target's connector selects at once, inside the press.
    canvas->AddNode("2", 100, 100);
    canvas->AddTargetByID("3", "2");
    canvas->OnElementSelected = [&](TGraphicNetworkElement& element, TNetworkElementType type) {
        if (type == gnTarget)
            canvas->DeleteElement(&element);
    };
    press({100, 114});
    move({100, 130});
    release({100, 130});
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->GetElementCount(), 1);
    doubleClick({100, 114});
    EXPECT_EQ(canvasPresses.size(), 3u); // the press and the double click's own press
}

TEST_F(ElementMouseTest, AnOwnersExceptionIsShownAndGoesNoFurther) {
    canvas->AddNode("1", 100, 100);
    canvas->OnElementSelected = [](TGraphicNetworkElement&, TNetworkElementType) {
        throw platform::Exception("Circular pipe not allowed.");
    };
    click({100, 100});
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "Circular pipe not allowed.");
}

TEST_F(ElementMouseTest, APressOnATargetsConnectorSelectsButNeverDrags) {
    canvas->AddNode("1", 100, 100);
    TGraphicTarget* target = canvas->AddTargetByID("2", "1");
    const QPoint symbol = target->SymbolCenter();
    ASSERT_EQ(symbol, QPoint(100, 127));
    press({100, 114}); // on the connector
    move({100, 140});
    move({120, 150});
    release({120, 150});
    EXPECT_TRUE(target->Selected());
    EXPECT_EQ(target->SymbolCenter(), symbol);
    EXPECT_EQ(kinds(), std::vector<std::string>{"selected"});
}

} // namespace
