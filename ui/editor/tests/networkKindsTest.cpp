#include "canvasFixture.h"
#include "ui/editor/childElements.h"
#include "ui/editor/graphicNetworkErrors.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace ui;
using ui_test::CanvasTest;
using ui_test::centerOf;

using NodeElementTest = CanvasTest;
using LineElementTest = CanvasTest;
using ChildElementTest = CanvasTest;

// How far a horizontal line from y = 100 lies beside the centre line of its bundle.
int sidewaysOf(const TGraphicPolylineElement& line) {
    return line.Y() + line.HalfSize() - 100;
}

double distance(QPoint a, QPoint b) {
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

TEST_F(NodeElementTest, ANodeKeepsItsCentreHalfItsSizeFromTheOrigin) {
    TGraphicNode* node = canvas->AddNode("1", 5, 5);
    EXPECT_EQ(centerOf(*node), QPoint(10, 10));
    EXPECT_EQ(node->X(), 0);
    node->SetCenterX(-30);
    EXPECT_EQ(centerOf(*node), QPoint(10, 10));
}

TEST_F(NodeElementTest, AReservoirGrowsWithTheSquareRootOfItsCapacity) {
    TGraphicReservoir* reservoir = canvas->AddReservoir("1", 100, 100);
    EXPECT_EQ(reservoir->Size(), 40); // 2 x BaseSize without a capacity
    double volume = 0;
    EXPECT_FALSE(reservoir->BindStorageValues(&volume, &volume, &volume, &volume, &volume));
    reservoir->SetStorageCapacity(100);
    EXPECT_EQ(reservoir->Size(), 40); // round(2 x 10) + 20
    EXPECT_EQ(reservoir->HalfSize(), 20);
    EXPECT_EQ(reservoir->GetHalfSize(), 28);
    reservoir->SetStorageCapacity(400);
    EXPECT_EQ(reservoir->Size(), 60);
    for (double ignored : {0.0, -5.0, std::nan("")}) {
        reservoir->SetStorageCapacity(ignored);
        EXPECT_EQ(reservoir->StorageCapacity(), 400);
        EXPECT_EQ(reservoir->Size(), 60);
    }
    EXPECT_TRUE(reservoir->BindStorageValues(&volume, &volume, &volume, &volume, &volume));
}

TEST_F(NodeElementTest, SecondAttachmentsAreRefused) {
    TGraphicNode* a = canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    TGraphicBorehole* borehole = canvas->AddBoreholeByID("4", "1");
    TGraphicInflow* inflow = canvas->AddInflowByID("5", "1");
    TGraphicTarget* target = canvas->AddTargetByID("6", "1");
    EXPECT_THROW(a->AddLine(*pipe), EGNPipeError);
    EXPECT_THROW(a->AddBorehole(*borehole), EGNBoreholeError);
    EXPECT_THROW(a->AddInflow(*inflow), EGNInflowError);
    try {
        a->AddTarget(*target);
        FAIL() << "a second attachment";
    } catch (const EGNTargetError& error) {
        EXPECT_STREQ(error.what(), "Target already exists.");
    }
    EXPECT_EQ(a->GetLineCount() + a->GetBoreholeCount() + a->GetInflowCount() + a->GetTargetCount(), 4);
}

TEST_F(NodeElementTest, EndNodesGrowToTheirWidestBundleAndPushTheirChildrenOut) {
    TGraphicNode* a = canvas->AddNode("1", 100, 100);
    TGraphicNode* b = canvas->AddNode("2", 300, 100);
    TGraphicTarget* near = canvas->AddTargetByID("10", "1");
    TGraphicTarget* far = canvas->AddTargetByID("11", "1");
    near->SetPosition(0, 17);
    far->SetPosition(-30, 0);
    for (const char* id : {"3", "4", "5"})
        canvas->AddPipeByID(id, "1", "2");
    EXPECT_EQ(a->Size(), 30);
    canvas->AddPipeByID("6", "2", "1");
    EXPECT_EQ(a->Size(), 40);
    EXPECT_EQ(b->Size(), 40);
    EXPECT_EQ(near->CenterY(), 27); // the junction's half size 20 + the target's 7
    EXPECT_EQ(far->CenterX(), -30);
    canvas->DeleteElement(canvas->FindElement("6"));
    EXPECT_EQ(a->Size(), 30);
}

TEST_F(NodeElementTest, NodesHighlightUnderThePointerOnlyWhileTheCanvasAsks) {
    TGraphicNode* node = canvas->AddNode("1", 100, 100);
    move({100, 100}, Qt::NoButton);
    EXPECT_FALSE(node->Highlighted());
    move({200, 200}, Qt::NoButton);
    canvas->SetHighlightNodes(true);
    move({100, 100}, Qt::NoButton);
    EXPECT_TRUE(node->Highlighted());
    EXPECT_EQ(render().pixelColor(100, 100), QGuiApplication::palette().color(QPalette::Highlight));
    move({200, 200}, Qt::NoButton);
    EXPECT_FALSE(node->Highlighted());
}

TEST_F(LineElementTest, DefaultWidthsAndArrows) {
    canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    EXPECT_EQ(pipe->DrawnWidth(), 5);
    EXPECT_EQ(pipe->Size(), 10);
    EXPECT_EQ(pipe->CalcLineWidth(), 10);
    ASSERT_EQ(pipe->Arrows().size(), 1u);
    const Triangle arrow = pipe->Arrows().front();
    EXPECT_EQ(arrow[0].x() - arrow[1].x(), 16);
    EXPECT_EQ(arrow[1].y() - arrow[2].y(), 8);
    EXPECT_EQ(pipe->X() + arrow[0].x(), 208); // downstream of the midpoint
}

TEST_F(LineElementTest, ParallelLinesFanOutAroundTheirCentreLine) {
    canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    TGraphicPipe* first = canvas->AddPipeByID("3", "1", "2");
    TGraphicPump* second = canvas->AddPumpByID("4", "1", "2");
    TGraphicTurbine* third = canvas->AddTurbineByID("5", "1", "2");
    TGraphicPipe* back = canvas->AddPipeByID("6", "2", "1");
    EXPECT_EQ(first->BundleWidth(), 40);
    EXPECT_EQ(
        (std::vector<int>{sidewaysOf(*first), sidewaysOf(*second), sidewaysOf(*third), sidewaysOf(*back)}),
        (std::vector<int>{-15, -5, 5, 15}));
    canvas->DeleteElement(back);
    EXPECT_EQ((std::vector<int>{sidewaysOf(*first), sidewaysOf(*second), sidewaysOf(*third)}),
              (std::vector<int>{-10, 0, 10}));
    EXPECT_EQ((std::vector<int>{first->ParallelIndex(), second->ParallelIndex(), third->ParallelIndex()}),
              (std::vector<int>{1, 2, 3}));
    canvas->DeleteElement(first);
    EXPECT_EQ((std::vector<int>{second->ParallelIndex(), third->ParallelIndex()}), (std::vector<int>{1, 2}));
    EXPECT_EQ((std::vector<int>{sidewaysOf(*second), sidewaysOf(*third)}), (std::vector<int>{-5, 5}));
}

TEST_F(LineElementTest, RightClicksAddAndRemoveVerticesAndADragMovesOne) {
    canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");

    press({150, 102}, Qt::RightButton);
    move({152, 102}, Qt::RightButton);
    release({152, 102}, Qt::RightButton); // moved between press and release: nothing
    EXPECT_EQ(pipe->GetVertexCount(), 0);
    click({150, 102}, Qt::RightButton);
    ASSERT_EQ(pipe->GetVertexCount(), 1);
    EXPECT_EQ(pipe->GetVertex(0), QPoint(50, 0)); // relative to the upstream centre
    EXPECT_EQ(kinds(), std::vector<std::string>{"dragged"});

    notifications.clear();
    press({151, 101});
    move({151, 120});
    move({151, 160});
    release({151, 160});
    EXPECT_EQ(pipe->GetVertex(0), QPoint(50, 59));
    EXPECT_EQ(kinds(), (std::vector<std::string>{"selected", "dragged"}));

    click({150, 160}, Qt::RightButton); // within 5 pixels of the vertex
    EXPECT_EQ(pipe->GetVertexCount(), 0);
}

TEST_F(LineElementTest, VerticesFollowTheUpstreamNodeOnly) {
    TGraphicNode* a = canvas->AddNode("1", 100, 100);
    TGraphicNode* b = canvas->AddNode("2", 300, 100);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    pipe->AddVertex({100, 80});
    TGraphicTarget* target = canvas->AddTargetByID("4", "3");
    EXPECT_EQ(target->AnchorPoint(), QPoint(200, 100)); // midway between the nodes, vertices ignored
    const auto vertexOnCanvas = [&] { return pipe->Points()[1] + QPoint(pipe->X(), pipe->Y()); };
    const QPoint before = vertexOnCanvas();
    a->SetPosition(120, 110);
    EXPECT_EQ(vertexOnCanvas(), before + QPoint(20, 10));
    b->SetPosition(320, 140);
    EXPECT_EQ(vertexOnCanvas(), before + QPoint(20, 10));
    EXPECT_EQ(target->AnchorPoint(), QPoint(220, 125));
}

TEST_F(LineElementTest, DisplayWidthsAndCapacityTexts) {
    canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    double capacity = 9, discharge = 0, leakage = 0;
    canvas->SetDisplayMode(true);
    pipe->BindFlowValues(&capacity, &discharge, &leakage);
    EXPECT_EQ(pipe->DrawnWidth(), 8);
    capacity = 0;
    canvas->RefreshValues();
    EXPECT_EQ(pipe->InnerColor(), QColor(Qt::white));
    capacity = -31111; // missing
    canvas->RefreshValues();
    EXPECT_EQ(pipe->DrawnWidth(), 4);
    pipe->SetUnlimitedCapacity(true);
    EXPECT_EQ(pipe->CapacityLabel().text(), "Unlim.");
    EXPECT_EQ(pipe->DrawnWidth(), 5);
}

class Curves : public TCapacityCurves {
public:
    explicit Curves(std::vector<std::vector<double>> curves) : curves_(std::move(curves)) {}
    int CurveCount() const override { return static_cast<int>(curves_.size()); }
    std::vector<double> Capacities(int curve) const override {
        return curves_[static_cast<std::size_t>(curve)];
    }

private:
    std::vector<std::vector<double>> curves_;
};

TEST_F(LineElementTest, TheDesignCapacityTextSpansEveryCurve) {
    canvas->AddNode("1", 100, 100);
    canvas->AddNode("2", 300, 100);
    TGraphicPipe* pipe = canvas->AddPipeByID("3", "1", "2");
    const Curves two({{1.5, 3.0}, {2.0, 4.5}});
    pipe->BindCapacityCurves(&two);
    EXPECT_EQ(pipe->CapacityLabel().text(), "1.50 - 4.50");
    EXPECT_TRUE(pipe->CapacityLabel().isVisible());
    const Curves one(std::vector<std::vector<double>>{{2.0}});
    pipe->BindCapacityCurves(&one);
    EXPECT_EQ(pipe->CapacityLabel().text(), "2.00");
    canvas->SetShowFlag(TShowFlag::ShowPipeDesignDichargeCapacity, false);
    EXPECT_FALSE(pipe->CapacityLabel().isVisible());
}

TEST_F(ChildElementTest, ANewTargetHangsBelowItsJunction) {
    canvas->AddNode("1", 100, 100);
    TGraphicTarget* target = canvas->AddTargetByID("2", "1");
    EXPECT_EQ(target->Size(), 14);
    EXPECT_EQ(target->SymbolCenter(), QPoint(100, 127)); // minimum distance 17, then 10 further
    EXPECT_EQ(target->CaptionLabel().CenterY() - target->SymbolCenter().y(), 17);
    EXPECT_EQ(target->MinDistance(), 17);
}

TEST_F(ChildElementTest, ABoreholeDroppedTooCloseIsPushedBackOut) {
    canvas->AddNode("1", 100, 100);
    TGraphicBorehole* borehole = canvas->AddBoreholeByID("2", "1");
    ASSERT_EQ(borehole->SymbolCenter(), QPoint(100, 127));
    struct Case {
        QPoint dropAt;
        QPoint expected;
    };
    const Case cases[] = {
        {{103, 104}, {110, 114}}, // 5 pixels away along (0.6, 0.8): out to 17
        {{100, 100}, {117, 100}}, // on the centre: no direction, out to the right
        {{100, 160}, {100, 160}}, // far enough
    };
    for (const Case& c : cases) {
        notifications.clear();
        const QPoint from = borehole->SymbolCenter();
        press(from);
        move(from + QPoint(0, 10));
        move(c.dropAt);
        release(c.dropAt);
        EXPECT_EQ(borehole->SymbolCenter(), c.expected) << c.dropAt.x() << ',' << c.dropAt.y();
        EXPECT_EQ(kinds(), std::vector<std::string>{"dragged"});
        EXPECT_GE(distance(borehole->SymbolCenter(), {100, 100}), 17);
    }
}

TEST_F(ChildElementTest, TheConnectorShowsHowMuchPumpingCapacityIsUsed) {
    canvas->AddNode("1", 100, 100);
    TGraphicBorehole* borehole = canvas->AddBoreholeByID("2", "1");
    EXPECT_EQ(borehole->ConnectorColor(), QColor(0, 0, 255));
    double capacity = 120, pumped = 60;
    canvas->SetDisplayMode(true);
    borehole->BindFlowValues(&capacity, &pumped);
    EXPECT_EQ(borehole->ConnectorColor(), QColor(255, 127, 255)); // 255 - round(127.5)
    pumped = 130;
    EXPECT_EQ(borehole->ConnectorColor(), QColor(Qt::white));
    capacity = -31111;
    canvas->RefreshValues();
    EXPECT_EQ(borehole->ConnectorWidth(), 4); // a missing capacity counts as none: 2 x (0 + 2)
}

} // namespace
