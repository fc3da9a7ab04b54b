#include "scenariofile/tests/exampleLayout.h"

#include "model/network/conduits.h"
#include "model/network/netScenario.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace scenariofile_test {

using namespace model;

namespace {

constexpr int kColumn = 150;
constexpr int kRow = 140;
constexpr int kMargin = 120;

struct Basins {
    std::map<const TNode*, std::vector<TNode*>> upstreamOf;
    std::vector<TNode*> outlets;
};

Basins basinsOf(const TNetScenario& scenario) {
    Basins basins;
    std::set<const TNode*> drained;
    for (TRiver* river : scenario.Rivers()) {
        basins.upstreamOf[river->NODE_DOWN].push_back(river->NODE_UP);
        drained.insert(river->NODE_UP);
    }
    for (TNode* node : scenario.Nodes())
        if (!drained.contains(node) && (dynamic_cast<TRiverNode*>(node) || dynamic_cast<TReservoir*>(node)))
            basins.outlets.push_back(node);
    return basins;
}

int depthBelow(const Basins& basins, const TNode* node) {
    int depth = 0;
    if (const auto found = basins.upstreamOf.find(node); found != basins.upstreamOf.end())
        for (const TNode* up : found->second)
            depth = std::max(depth, 1 + depthBelow(basins, up));
    return depth;
}

void place(TGPoint& point, int x, int y) {
    point.SetCanvasX(x);
    point.SetCanvasY(y);
}

using Path = std::vector<TCanvasPoint>;

// The line's points in canvas coordinates, the vertices given relative to the upstream node as stored.
Path pathOf(const TConduit& line, const Path& vertices) {
    const TCanvasPoint start{line.NODE_UP->X_CANVAS, line.NODE_UP->Y_CANVAS};
    Path path{start};
    for (const TCanvasPoint& vertex : vertices)
        path.push_back({start.X + vertex.X, start.Y + vertex.Y});
    path.push_back({line.NODE_DOWN->X_CANVAS, line.NODE_DOWN->Y_CANVAS});
    return path;
}

double distanceToSegment(const TCanvasPoint& p, const TCanvasPoint& a, const TCanvasPoint& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double length2 = std::max(1.0, dx * dx + dy * dy);
    const double t = std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2, 0.0, 1.0);
    return std::hypot(a.X + t * dx - p.X, a.Y + t * dy - p.Y);
}

// Clear when the path keeps away from every node it does not join.
bool clearOfNodes(const TNetScenario& scenario, const TConduit& line, const Path& path) {
    for (const TNode* node : scenario.Nodes()) {
        if (node == line.NODE_UP || node == line.NODE_DOWN)
            continue;
        const TCanvasPoint centre{node->X_CANVAS, node->Y_CANVAS};
        for (std::size_t k = 0; k + 1 < path.size(); ++k)
            if (distanceToSegment(centre, path[k], path[k + 1]) < 30)
                return false;
    }
    return true;
}

// A bend at the middle of the line, pushed sideways by `amount`, relative to the upstream node.
Path bend(const TConduit& line, int amount) {
    const int x1 = line.NODE_UP->X_CANVAS, y1 = line.NODE_UP->Y_CANVAS;
    const int x2 = line.NODE_DOWN->X_CANVAS, y2 = line.NODE_DOWN->Y_CANVAS;
    const double length = std::max(1.0, std::hypot(x2 - x1, y2 - y1));
    const int mx = (x1 + x2) / 2 + static_cast<int>(std::lround(-(y2 - y1) / length * amount));
    const int my = (y1 + y2) / 2 + static_cast<int>(std::lround((x2 - x1) / length * amount));
    return {{mx - x1, my - y1}};
}

// The first route that passes no other node: straight (unless a twin lies there already), then bends
// further and further to either side.
void route(const TNetScenario& scenario, TConduit& line, bool straightTaken) {
    std::vector<Path> routes;
    if (!straightTaken)
        routes.push_back({});
    for (int amount = 35; amount <= 600; amount += 35)
        for (const int side : {1, -1})
            routes.push_back(bend(line, side * amount));
    for (const Path& vertices : routes)
        if (clearOfNodes(scenario, line, pathOf(line, vertices))) {
            line.vis_nodes = vertices;
            return;
        }
    line.vis_nodes = routes.front();
}

} // namespace

void LayOutExampleNetwork(TNetScenario& scenario) {
    const Basins basins = basinsOf(scenario);

    int tallest = 0;
    for (const TNode* outlet : basins.outlets)
        tallest = std::max(tallest, depthBelow(basins, outlet));
    const int bottom = kMargin + tallest * kRow;

    // Each basin a tree: leaves take the next column, a point stands over the middle of its sources.
    int column = 0;
    const std::function<int(TNode*)> layOut = [&](TNode* node) {
        std::vector<int> columns;
        if (const auto found = basins.upstreamOf.find(node); found != basins.upstreamOf.end())
            for (TNode* up : found->second)
                columns.push_back(layOut(up));
        const int x = columns.empty() ? kMargin + kColumn * column++ : (columns.front() + columns.back()) / 2;
        // Headwaters in the top row, each point a row above the longest river that reaches it.
        place(*node, x, kMargin + depthBelow(basins, node) * kRow);
        return x;
    };
    for (TNode* outlet : basins.outlets)
        layOut(outlet);

    // Demand nodes in a row below the outlets, in the order of where their water comes from.
    std::vector<std::pair<double, TNode*>> demands;
    for (TNode* node : scenario.Nodes()) {
        if (!dynamic_cast<TJunction*>(node) && !dynamic_cast<TWaterTreatmentPlant*>(node))
            continue;
        double sum = 0;
        int sources = 0;
        for (TConduit* line : scenario.Conduits())
            if (line->NODE_DOWN == node) {
                sum += line->NODE_UP->X_CANVAS;
                ++sources;
            }
        demands.emplace_back(sources ? sum / sources : 0, node);
    }
    std::stable_sort(demands.begin(), demands.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const int width = std::max(1, column - 1) * kColumn;
    for (std::size_t k = 0; k < demands.size(); ++k)
        place(*demands[k].second,
              kMargin + static_cast<int>(width * (k + 0.5) / static_cast<double>(demands.size())),
              bottom + 2 * kRow);

    // Lines between the same two nodes (a turbine beside its river, a second aqueduct) bend apart, and
    // no line runs over a node it does not join.
    std::set<std::pair<const TNode*, const TNode*>> joined;
    for (TConduit* line : scenario.Conduits()) {
        const TNode* up = line->NODE_UP;
        const TNode* down = line->NODE_DOWN;
        route(scenario, *line, !joined.insert({std::min(up, down), std::max(up, down)}).second);
    }

    // Children hang below-left of their node, targets around their element, each in a slot of its own.
    std::map<const TGentity*, int> slots;
    for (TBoreholeGroup* group : scenario.BoreholeGroups())
        place(*group, -40 * slots[group->NODE]++, 50);
    for (TInflow* inflow : scenario.Inflows())
        place(*inflow, -45, -40 - 40 * slots[inflow->NODE]++);
    // Node targets to the right, line targets to the left of the line's middle.
    static constexpr std::pair<int, int> kNodeSlots[] = {{45, -30}, {45, 30}, {0, -55}, {90, 0}};
    static constexpr std::pair<int, int> kLineSlots[] = {{-50, -10}, {50, -10}};
    // Twin lines share the middle their targets hang on, and so their slots.
    std::map<std::pair<const TNode*, const TNode*>, int> lineSlots;
    for (TTarget* target : scenario.Targets()) {
        const auto* line = dynamic_cast<const TConduit*>(target->REF);
        const auto slot = static_cast<std::size_t>(
            line ? lineSlots[{std::min<const TNode*>(line->NODE_UP, line->NODE_DOWN),
                              std::max<const TNode*>(line->NODE_UP, line->NODE_DOWN)}]++
                 : slots[target->REF]++);
        const auto [dx, dy] =
            line ? kLineSlots[slot % std::size(kLineSlots)] : kNodeSlots[slot % std::size(kNodeSlots)];
        target->X_CANVAS = dx;
        target->Y_CANVAS = dy;
    }
}

} // namespace scenariofile_test
