#include "canvasFixture.h"
#include "ui/editor/childElements.h"
#include "ui/editor/graphicNetworkErrors.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using namespace ui;
using ui_test::CanvasTest;
using ui_test::centerOf;

// The message of what `action` raises, checking the exception's class.
template <typename Error, typename Action> std::string messageOf(Action action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    } catch (const std::exception& other) {
        return std::string("wrong exception: ") + other.what();
    }
    return "nothing raised";
}

using GraphicNetworkTest = CanvasTest;

TEST_F(GraphicNetworkTest, RefusesEmptyAndDuplicateIds) {
    canvas->AddNode("7", 100, 100);
    EXPECT_EQ(messageOf<EGNIDError>([&] { canvas->AddNode("7", 200, 100); }),
              "ID '7' already exists on the network.");
    EXPECT_EQ(messageOf<EGNIDError>([&] { canvas->AddReservoir("", 200, 100); }),
              "ID required to create object.");
    EXPECT_EQ(messageOf<EGNIDError>([&] { canvas->AddTarget("7", canvas->GetNode(0)); }),
              "ID '7' already exists on the network.");
    EXPECT_EQ(canvas->GetElementCount(), 1);
    EXPECT_EQ(canvas->GetNodeCount(), 1);
    EXPECT_EQ(canvas->FindElement("7"), canvas->GetNode(0));
    EXPECT_EQ(canvas->GetNode(0)->Name(), "ne7");
    EXPECT_EQ(canvas->GetNode(0)->Caption(), "7");
}

TEST_F(GraphicNetworkTest, LineRefusalsComeBeforeAnyElementExists) {
    TGraphicNode* a = canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    TGraphicPipe* line = canvas->AddPipeByID("3", "1", "2");
    struct Case {
        const char* what;
        std::function<void()> add;
        std::string message;
    };
    const Case cases[] = {
        {"circular", [&] { canvas->AddPump("10", a, a); }, "Circular pipe not allowed."},
        {"circular river", [&] { canvas->AddRiverByID("10", "1", "1"); }, "Circular pipe not allowed."},
        {"missing node", [&] { canvas->AddPipe("10", a, nullptr); }, "Invalid node."},
        {"unknown id", [&] { canvas->AddTurbineByID("10", "1", "99"); }, "Invalid node."},
        {"a line is no node", [&] { canvas->AddPipeByID("10", "3", "2"); }, "Invalid node."},
        {"borehole without node", [&] { canvas->AddBoreholeByID("10", "99"); }, "Invalid node."},
        {"inflow on a line", [&] { canvas->AddInflowByID("10", "3"); }, "Invalid node."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageOf<EGNNodeError>(c.add), c.message) << c.what;
        EXPECT_EQ(canvas->GetElementCount(), 3) << c.what;
        EXPECT_EQ(a->GetLineCount(), 1) << c.what;
    }
    EXPECT_EQ(messageOf<EGNNodeError>([&] { canvas->AddTargetByID("10", "99"); }), "Invalid node.");
    canvas->AddTarget("11", line);
    EXPECT_EQ(messageOf<EGNTargetError>([&] { canvas->AddTargetByID("12", "11"); }), "Invalid node.");
    EXPECT_EQ(canvas->GetElementCount(), 4);
}

TEST_F(GraphicNetworkTest, ParallelLinesInBothDirectionsAreAllowed) {
    canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    canvas->AddPipeByID("3", "1", "2");
    canvas->AddPumpByID("4", "1", "2");
    canvas->AddRiverByID("5", "2", "1");
    EXPECT_EQ(canvas->GetPipeCount(), 2);
    EXPECT_EQ(canvas->GetRiverCount(), 1);
    EXPECT_EQ(canvas->GetPipe(1)->ElementType(), gnPump);
    EXPECT_EQ(canvas->GetPipe(1)->ParallelIndex(), 2);
    EXPECT_EQ(canvas->GetRiver(0)->ParallelIndex(), 1);
}

TEST_F(GraphicNetworkTest, DeletingAnElementNotOnTheCanvasReturnsFalse) {
    TGraphicNetwork other;
    TGraphicNode* stranger = other.AddNode("1", 50, 50);
    TGraphicNode* own = canvas->AddNode("1", 50, 50);
    EXPECT_FALSE(canvas->DeleteElement(stranger));
    EXPECT_FALSE(canvas->DeleteElement(nullptr));
    EXPECT_EQ(canvas->GetElementCount(), 1);
    // Nor can a stranger be attached to.
    EXPECT_THROW(canvas->AddPipe("2", own, stranger), EGNNodeError);
    EXPECT_THROW(canvas->AddTarget("2", stranger), EGNNodeError);
    EXPECT_EQ(own->GetLineCount(), 0);
}

TEST_F(GraphicNetworkTest, RefusalsComeInTheirOrderAndRecursiveDeleteTakesEverything) {
    TGraphicNode* junction = canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    canvas->AddPipeByID("3", "1", "2");
    canvas->AddTargetByID("4", "1");
    canvas->AddBoreholeByID("5", "1");
    canvas->AddInflowByID("6", "1");
    const std::string prefix = "Cannot delete element with ID '1'.\n\r";

    EXPECT_EQ(messageOf<EGNTargetError>([&] { canvas->DeleteElement(junction); }),
              prefix + "Remove targets attached to it first.");
    ASSERT_TRUE(canvas->DeleteElement(canvas->FindElement("4")));
    EXPECT_EQ(messageOf<EGNPipeError>([&] { canvas->DeleteElement(junction); }),
              prefix + "Remove lines attached to it first.");
    ASSERT_TRUE(canvas->DeleteElement(canvas->FindElement("3")));
    EXPECT_EQ(messageOf<EGNBoreholeError>([&] { canvas->DeleteElement(junction); }),
              prefix + "Remove boreholes attached to it first.");
    ASSERT_TRUE(canvas->DeleteElement(canvas->FindElement("5")));
    EXPECT_EQ(messageOf<EGNInflowError>([&] { canvas->DeleteElement(junction); }),
              prefix + "Remove inflows attached to it first.");
    EXPECT_EQ(canvas->GetElementCount(), 3);

    canvas->AddPipeByID("3", "1", "2");
    canvas->AddTargetByID("4", "3");
    canvas->AddTargetByID("7", "1");
    canvas->SetRecursiveDelete(true);
    EXPECT_TRUE(canvas->DeleteElement(junction));
    EXPECT_EQ(canvas->GetElementCount(), 1);
    EXPECT_EQ(canvas->FindElement("2")->ElementType(), gnNode);
    EXPECT_EQ(canvas->GetNode(0)->GetLineCount(), 0);
    EXPECT_EQ(canvas->GetPipeCount() + canvas->GetTargetCount() + canvas->GetInflowCount(), 0);
    EXPECT_EQ(canvas->FindElement("4"), nullptr);
}

TEST_F(GraphicNetworkTest, ClearNetworkEmptiesEveryList) {
    canvas->AddNode("1", 100, 100);
    canvas->AddReservoir("2", 300, 100);
    canvas->AddRiverNode("8", 300, 300);
    canvas->AddWaterTreatmentPlant("9", 100, 300);
    canvas->AddRiverByID("3", "2", "8");
    canvas->AddPipeByID("4", "1", "2");
    canvas->AddTargetByID("5", "4");
    canvas->AddBoreholeByID("6", "1");
    canvas->AddInflowByID("7", "2");
    canvas->GetNode(0)->SetSelected(true);
    canvas->ClearNetwork();
    EXPECT_EQ(canvas->GetElementCount(), 0);
    EXPECT_TRUE(canvas->Selection().empty());
    EXPECT_EQ(canvas->GetNodeCount() + canvas->GetReservoirCount() + canvas->GetRiverNodeCount() +
                  canvas->GetWaterTreatmentPlantCount() + canvas->GetPipeCount() + canvas->GetRiverCount() +
                  canvas->GetTargetCount() + canvas->GetBoreholeCount() + canvas->GetInflowCount(),
              0);
    EXPECT_TRUE(canvas->updatesEnabled());
    canvas->AddNode("1", 100, 100); // the IDs are free again
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->scene()->items().size(), 4); // the junction, its caption and its two value labels
}

TEST_F(GraphicNetworkTest, ShiftNetworkNeverGoesBeyondTheTopOrLeftEdge) {
    struct Case {
        int direction, amount;
        QPoint expected;
    };
    // A junction centred at (70, 40) has its top at 30 and its left at 60.
    const Case cases[] = {
        {0, 500, {70, 10}}, {0, 12, {70, 28}},  {1, 0, {70, 40}},  {1, -5, {70, 40}},
        {1, 25, {70, 65}},  {2, 500, {10, 40}}, {3, 15, {85, 40}}, {7, 15, {70, 40}},
    };
    for (const Case& c : cases) {
        canvas->ClearNetwork();
        TGraphicNode* node = canvas->AddNode("1", 70, 40);
        TGraphicNode* other = canvas->AddNode("2", 200, 300);
        canvas->ShiftNetwork(c.direction, c.amount);
        EXPECT_EQ(centerOf(*node), c.expected) << c.direction << ' ' << c.amount;
        EXPECT_EQ(centerOf(*other) - QPoint(200, 300), c.expected - QPoint(70, 40))
            << c.direction << ' ' << c.amount;
    }
}

TEST_F(GraphicNetworkTest, SnapToGridRoundsHalvesToEven) {
    // Expected values from Python: round(x / d) * d, which also sends halves to the even neighbour.
    struct Case {
        QPoint start;
        int dx, dy;
        QPoint expected;
    };
    const Case cases[] = {
        {{31, 49}, 20, 20, {40, 40}},     {{30, 50}, 20, 20, {40, 40}}, {{70, 90}, 20, 20, {80, 80}},
        {{110, 130}, 20, 20, {120, 120}}, {{45, 45}, 30, 10, {60, 40}}, {{12, 13}, 1, 1, {12, 13}},
        {{14, 16}, 8, 8, {16, 16}},
    };
    for (const Case& c : cases) {
        canvas->ClearNetwork();
        TGraphicNode* node = canvas->AddNode("1", c.start.x(), c.start.y());
        canvas->SnapToGrid(c.dx, c.dy);
        EXPECT_EQ(centerOf(*node), c.expected) << c.start.x() << ',' << c.start.y();
    }
}

TEST_F(GraphicNetworkTest, ChildrenAndLinesFollowTheirNodes) {
    TGraphicNode* a = canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    TGraphicTarget* target = canvas->AddTargetByID("4", "1");
    const QPoint targetBefore = target->SymbolCenter();
    const int pipeLeft = pipe->X();
    canvas->ShiftNetwork(3, 40);
    EXPECT_EQ(target->SymbolCenter(), targetBefore + QPoint(40, 0));
    EXPECT_EQ(pipe->X(), pipeLeft + 40);
    EXPECT_EQ(centerOf(*a), QPoint(140, 100));
}

TEST_F(GraphicNetworkTest, ExtentsOfAnEmptyAndAFilledCanvas) {
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(canvas->GetExtent(side), 0) << side;
    EXPECT_THROW(canvas->GetExtent(4), platform::Exception);
    canvas->AddNode("1", 100, 60);  // 90..110 x 50..70
    canvas->AddNode("2", 300, 200); // 290..310 x 190..210
    canvas->AddPipeByID("3", "1", "2");
    EXPECT_EQ(canvas->GetExtent(0), 50);
    EXPECT_EQ(canvas->GetExtent(1), 210);
    EXPECT_EQ(canvas->GetExtent(2), 90);
    EXPECT_EQ(canvas->GetExtent(3), 310);
}

TEST_F(GraphicNetworkTest, TheScrollRangeReachesAnApertureBeyondTheFarthestElement) {
    const int client = canvas->viewport()->width();
    EXPECT_EQ(canvas->sceneRect().width(), client + 100);
    canvas->AddNode("1", client + 300, 100);
    EXPECT_EQ(canvas->sceneRect().width(), client + 310 + 100);
    canvas->SetScrollAperture(40);
    EXPECT_EQ(canvas->sceneRect().width(), client + 310 + 40);
    EXPECT_EQ(canvas->sceneRect().height(), canvas->viewport()->height() + 40);
}

TEST_F(GraphicNetworkTest, ShowFlagsReachTheirElementsOnlyWhenChanged) {
    TGraphicNode* junction = canvas->AddNode("1", 100, 100);
    TGraphicReservoir* reservoir = canvas->AddReservoir("2", 300, 100);
    canvas->SetShowFlag(TShowFlag::ShowNodeName, true); // unchanged: touches nothing
    junction->SetShowName(false);
    canvas->SetShowFlag(TShowFlag::ShowNodeName, true);
    EXPECT_FALSE(junction->ShowName());
    canvas->SetShowFlag(TShowFlag::ShowNodeTargetValue, false);
    EXPECT_FALSE(junction->ShowTargetValue());
    EXPECT_TRUE(reservoir->ShowTargetValue());
    canvas->SetShowFlag(TShowFlag::ShowTargetValue, false);
    EXPECT_FALSE(reservoir->ShowTargetValue());
    // A new element takes the generic flag, not the per-kind one.
    canvas->SetShowFlag(TShowFlag::ShowTargetValue, true);
    canvas->SetShowFlag(TShowFlag::ShowNodeTargetValue, false);
    EXPECT_TRUE(canvas->AddNode("3", 200, 200)->ShowTargetValue());
    canvas->SetShowFlag(TShowFlag::ShowTargetValue, false);
    EXPECT_FALSE(canvas->AddNode("4", 250, 250)->ShowTargetValue());
}

TEST_F(GraphicNetworkTest, ShowFlagsArePublishedInTheirOrder) {
    const auto& rules = showFlagRules();
    ASSERT_EQ(rules.size(), 49u);
    EXPECT_STREQ(rules.front().name, "ShowNodeName");
    EXPECT_STREQ(rules[17].name, "ShowPumpDesignDichargeCapacity");
    EXPECT_STREQ(rules[34].name, "ShowMaxPumpValue");
    EXPECT_STREQ(rules.back().name, "ShowBoreholeTargetMissingVolume");
    for (std::size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(rules[i].flag), i);
        EXPECT_TRUE(canvas->GetShowFlag(rules[i].flag));
    }
}

} // namespace
