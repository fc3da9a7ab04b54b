#include "app/tests/mainFormFixture.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/numberText.h"
#include "ui/editor/childElements.h"
#include "ui/editor/elementData.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"

#include <QAction>
#include <QMenu>

namespace app_test {
namespace {

std::string idOf(const model::TNet& item) {
    return platform::formatInteger(item.ID());
}

template <typename Element> Element& drawn(const ui::TGraphicNetwork& canvas, const model::TNet& item) {
    auto* element = dynamic_cast<Element*>(canvas.FindElement(idOf(item)));
    if (!element)
        throw std::logic_error("not drawn: " + item.NAME());
    return *element;
}

template <typename Line> Line& connect(Line& line, model::TNode& up, model::TNode& down) {
    line.NODE_UP = &up;
    line.NODE_DOWN = &down;
    return line;
}

// A network with one element of every kind, a target on a line and a line with a bend.
class NetworkLayoutTest : public MainFormTest {
protected:
    NetworkLayoutTest() {
        model::TMorvaneScenario& scenario = current();
        j1 = place(new model::TJunction(scenario), 50, 60);
        j2 = place(new model::TJunction(scenario), 250, 60);
        reservoir = place(new model::TReservoir(scenario), 150, 200);
        riverNode = place(new model::TRiverNode(scenario), 350, 200);
        place(new model::TWaterTreatmentPlant(scenario), 450, 60);
        aqueduct = &connect(*new model::TAqueduct(scenario), *j1, *j2);
        aqueduct->vis_nodes = {{40, -30}};
        aqueduct->vis_name_label_segment = 1;
        aqueduct->vis_virtual_element = true;
        aqueduct->LABEL_X = 3;
        aqueduct->LABEL_Y = -4;
        aqueduct->vis_show_text_name = false;
        aqueduct->discharge_capacity = {{0, {0, 10}, {1.5, 2.5}}};
        connect(*new model::TPump(scenario), *j2, *reservoir);
        connect(*new model::TTurbine(scenario), *reservoir, *j1);
        connect(*new model::TRiver(scenario), *riverNode, *reservoir);
        borehole = new model::TBoreholeGroup(scenario);
        borehole->NODE = j1;
        borehole->X_CANVAS = 0;
        borehole->Y_CANVAS = 40;
        auto* inflow = new model::TInflow(scenario);
        inflow->NODE = riverNode;
        inflow->X_CANVAS = 30;
        inflow->Y_CANVAS = 30;
        target = new model::TTarget(scenario);
        target->CATEGORY = model::TTargetCategory::MinFlow;
        target->REF = aqueduct;
        target->PRIORITY = 3;
        target->X_CANVAS = 20;
        target->Y_CANVAS = -45;
        target->LABEL_X = 5;
        target->LABEL_Y = 6;
        window().RefreshNetwork();
    }

    template <typename Point> Point* place(Point* point, int x, int y) {
        point->X_CANVAS = x;
        point->Y_CANVAS = y;
        return point;
    }

    ui::TGraphicNetwork& canvas() const { return window().DesignCanvas(); }

    model::TJunction* j1;
    model::TJunction* j2;
    model::TReservoir* reservoir;
    model::TRiverNode* riverNode;
    model::TAqueduct* aqueduct;
    model::TBoreholeGroup* borehole;
    model::TTarget* target;
};

TEST_F(NetworkLayoutTest, TheDrawingShowsTheModel) {
    EXPECT_EQ(canvas().GetNodeCount(), 2);
    EXPECT_EQ(canvas().GetReservoirCount(), 1);
    EXPECT_EQ(canvas().GetRiverNodeCount(), 1);
    EXPECT_EQ(canvas().GetWaterTreatmentPlantCount(), 1);
    EXPECT_EQ(canvas().GetPipeCount(), 3);
    EXPECT_EQ(canvas().GetRiverCount(), 1);
    EXPECT_EQ(canvas().GetBoreholeCount(), 1);
    EXPECT_EQ(canvas().GetInflowCount(), 1);
    EXPECT_EQ(canvas().GetTargetCount(), 1);

    auto& node = drawn<ui::TGraphicNode>(canvas(), *j1);
    EXPECT_EQ(ui::ElementData(node), j1);
    EXPECT_EQ(node.Caption(), j1->NAME());
    EXPECT_EQ(QPoint(node.CenterX(), node.CenterY()), QPoint(50, 60));

    auto& line = drawn<ui::TGraphicPipe>(canvas(), *aqueduct);
    EXPECT_EQ(&line.UpstreamNode(), &node);
    ASSERT_EQ(line.GetVertexCount(), 1);
    EXPECT_EQ(line.GetVertex(0), QPoint(40, -30));
    EXPECT_EQ(line.LabelAnchor(), 1);
    EXPECT_TRUE(line.Virtual());
    EXPECT_FALSE(line.ShowName());
    EXPECT_EQ(line.LabelOffset(), QPoint(3, -4));
    // The design capacity comes from the model's curve.
    EXPECT_EQ(line.CapacityLabel().text(), "1.50 - 2.50");

    // Targets come last and show their priority.
    auto& sign = drawn<ui::TGraphicTarget>(canvas(), *target);
    EXPECT_EQ(&sign.Parent(), &line);
    EXPECT_EQ(sign.Caption(), target->NAME() + " (3)");
    EXPECT_EQ(QPoint(sign.CenterX(), sign.CenterY()), QPoint(20, -45));
    EXPECT_EQ(sign.LabelOffset(), QPoint(5, 6));
    EXPECT_EQ(&drawn<ui::TGraphicBorehole>(canvas(), *borehole).ParentNode(), &node);
}

TEST_F(NetworkLayoutTest, StoringTheLayoutCopiesTheDrawingIntoTheModel) {
    drawn<ui::TGraphicNode>(canvas(), *j1).SetPosition(70, 90);
    drawn<ui::TGraphicNode>(canvas(), *j2).SetShowName(false);
    drawn<ui::TGraphicBorehole>(canvas(), *borehole).SetPosition(10, 50);
    drawn<ui::TGraphicTarget>(canvas(), *target).SetPosition(25, -35);
    drawn<ui::TGraphicTarget>(canvas(), *target).SetLabelOffset(QPoint(-2, 9));
    auto& line = drawn<ui::TGraphicPipe>(canvas(), *aqueduct);
    line.AddVertex(QPoint(80, -10));
    line.SetLabelAnchor(2);
    line.SetLabelOffset(QPoint(7, 8));

    window().StoreNetworkLayout();

    EXPECT_EQ(j1->X_CANVAS, 70);
    EXPECT_EQ(j1->Y_CANVAS, 90);
    EXPECT_FALSE(j2->vis_show_text_name);
    EXPECT_EQ(borehole->X_CANVAS, 10);
    EXPECT_EQ(borehole->Y_CANVAS, 50);
    EXPECT_EQ(target->X_CANVAS, 25);
    EXPECT_EQ(target->Y_CANVAS, -35);
    EXPECT_EQ(target->LABEL_X, -2);
    EXPECT_EQ(target->LABEL_Y, 9);
    ASSERT_EQ(aqueduct->vis_nodes.size(), 2u);
    EXPECT_EQ(aqueduct->vis_nodes[1].X, 80);
    EXPECT_EQ(aqueduct->vis_nodes[1].Y, -10);
    EXPECT_EQ(aqueduct->vis_name_label_segment, 2);
    EXPECT_EQ(aqueduct->LABEL_X, 7);
    EXPECT_EQ(aqueduct->LABEL_Y, 8);

    // Drawn again from the model, the network looks as it was left.
    window().RefreshNetwork();
    auto& again = drawn<ui::TGraphicNode>(canvas(), *j1);
    EXPECT_EQ(QPoint(again.CenterX(), again.CenterY()), QPoint(70, 90));
    EXPECT_EQ(drawn<ui::TGraphicPipe>(canvas(), *aqueduct).GetVertexCount(), 2);
    EXPECT_FALSE(drawn<ui::TGraphicNode>(canvas(), *j2).ShowName());
    auto& sign = drawn<ui::TGraphicTarget>(canvas(), *target);
    EXPECT_EQ(QPoint(sign.CenterX(), sign.CenterY()), QPoint(25, -35));
}

TEST_F(MainFormTest, ScenariosSwitchedThroughTheWindowMenuKeepTheirLayouts) {
    auto& session = window().Session();
    model::TMorvaneScenario& first = current();
    auto* junction1 = new model::TJunction(first);
    junction1->X_CANVAS = 100;
    junction1->Y_CANVAS = 80;
    window().RefreshNetwork();

    // A second scenario becomes current, as New makes it.
    window().StoreNetworkLayout();
    auto* second = new model::TMorvaneScenario(session);
    session.SetCurrentScenario(second);
    auto* junction2 = new model::TJunction(*second);
    junction2->X_CANVAS = 300;
    junction2->Y_CANVAS = 200;
    window().RefreshNetwork();
    EXPECT_EQ(window().windowTitle(), "Morvane - New scenario 2 *");

    const auto items = control<QMenu>("mnuWindow").actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->text(), "New scenario 2");
    const auto centre = [this](const model::TNet& item) {
        const auto& node = drawn<ui::TGraphicNode>(window().DesignCanvas(), item);
        return QPoint(node.CenterX(), node.CenterY());
    };
    const auto move = [this](const model::TNet& item, QPoint to) {
        drawn<ui::TGraphicNode>(window().DesignCanvas(), item).SetPosition(to.x(), to.y());
    };

    move(*junction2, {310, 210});
    items[0]->trigger();
    EXPECT_EQ(&current(), &first);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_EQ(window().DesignCanvas().GetElementCount(), 1);
    EXPECT_EQ(centre(*junction1), QPoint(100, 80));

    move(*junction1, {120, 90});
    items[1]->trigger();
    EXPECT_EQ(current().ScenarioName(), "New scenario 2");
    EXPECT_EQ(centre(*junction2), QPoint(310, 210));
    items[0]->trigger();
    EXPECT_EQ(centre(*junction1), QPoint(120, 90));
    EXPECT_EQ(window().windowTitle(), "Morvane - New scenario 1 *");
}

} // namespace
} // namespace app_test
