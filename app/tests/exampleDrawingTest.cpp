#include "app/tests/mainFormFixture.h"
#include "model/session/morvaneSession.h"
#include "scenariofile/scenarioFile.h"
#include "ui/editor/childElements.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"

#include <QApplication>
#include <QLineF>
#include <QTest>

namespace app_test {
namespace {

struct Symbol {
    std::string name;
    QRect rect;
    const ui::TGraphicNetworkElement* element;
};

QRect around(QPoint center, int half) {
    return {center.x() - half, center.y() - half, 2 * half, 2 * half};
}

bool crosses(const QLineF& segment, const QRectF& rect) {
    if (rect.contains(segment.p1()) || rect.contains(segment.p2()))
        return true;
    const QLineF edges[] = {{rect.topLeft(), rect.topRight()},
                            {rect.topRight(), rect.bottomRight()},
                            {rect.bottomRight(), rect.bottomLeft()},
                            {rect.bottomLeft(), rect.topLeft()}};
    for (const QLineF& edge : edges)
        if (segment.intersects(edge) == QLineF::BoundedIntersection)
            return true;
    return false;
}

std::vector<QPointF> pathOf(const ui::TGraphicPolylineElement& line) {
    const QPoint start(line.UpstreamNode().CenterX(), line.UpstreamNode().CenterY());
    std::vector<QPointF> path{start};
    for (int j = 0; j < line.GetVertexCount(); ++j)
        path.push_back(start + line.GetVertex(j));
    path.push_back(QPointF(line.DownstreamNode().CenterX(), line.DownstreamNode().CenterY()));
    return path;
}

// The example opens as a map: no symbol lies on another, no line runs over a node it does not join,
// and no two lines run along the same path.
TEST_F(MainFormTest, TheExampleNetworkIsDrawnWithNothingOnTopOfAnything) {
    ASSERT_TRUE(
        scenariofile::LoadScenarioFile(window().Session(), MORVANE_SOURCE_DIR "/examples/benchmark.mvs"));
    window().RefreshNetwork();
    const ui::TGraphicNetwork& canvas = window().DesignCanvas();
    ASSERT_GT(canvas.GetElementCount(), 100);

    std::vector<Symbol> symbols;
    std::vector<const ui::TGraphicPolylineElement*> lines;
    for (int i = 0; i < canvas.GetElementCount(); ++i) {
        const ui::TGraphicNetworkElement* element = canvas.GetElement(i);
        if (const auto* node = dynamic_cast<const ui::TGraphicNodeElement*>(element))
            symbols.push_back(
                {node->Caption(), around({node->CenterX(), node->CenterY()}, node->GetHalfSize()), element});
        else if (const auto* child = dynamic_cast<const ui::TGraphicChildElement*>(element))
            symbols.push_back({child->Caption(), around(child->SymbolCenter(), 8), element});
        else
            lines.push_back(dynamic_cast<const ui::TGraphicPolylineElement*>(element));
    }
    for (std::size_t a = 0; a < symbols.size(); ++a)
        for (std::size_t b = a + 1; b < symbols.size(); ++b)
            EXPECT_FALSE(symbols[a].rect.intersects(symbols[b].rect))
                << symbols[a].name << " on " << symbols[b].name;

    for (const auto* line : lines) {
        const std::vector<QPointF> path = pathOf(*line);
        for (const Symbol& symbol : symbols) {
            if (symbol.element == &line->UpstreamNode() || symbol.element == &line->DownstreamNode() ||
                !dynamic_cast<const ui::TGraphicNodeElement*>(symbol.element))
                continue;
            for (std::size_t k = 0; k + 1 < path.size(); ++k)
                EXPECT_FALSE(crosses(QLineF(path[k], path[k + 1]), QRectF(symbol.rect)))
                    << line->Caption() << " over " << symbol.name;
        }
        for (const auto* other : lines)
            if (other != line) {
                EXPECT_NE(pathOf(*other), path) << line->Caption() << " along " << other->Caption();
            }
    }

    if (const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS"); !folder.isEmpty()) {
        window().showNormal();
        window().resize(1400, 1000);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window()));
        QApplication::processEvents();
        window().grab().save(QString::fromLocal8Bit(folder) + "/benchmarkNetwork.png");
    }
}

} // namespace
} // namespace app_test
