#include "ui/editor/lineGeometry.h"

#include "platform/numberText.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

int rounded(double value) {
    return static_cast<int>(platform::roundHalfEven(value));
}

double squaredDistance(QPointF a, QPointF b) {
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

} // namespace

int editLineWidth(int baseSize, int scale) {
    return (baseSize + 3) / 4 * scale;
}

int displayLineWidth(double capacity, int scale) {
    const double usable = capacity > 0 ? capacity : 0; // NaN fails the test too
    // The square root alone has no upper end: a capacity typed as "unlimited" (99,999) drew a pen of
    // 424 pixels, and the nodes at its ends grew with it over their neighbours; 1e12 filled the canvas.
    // The width therefore stops at kMaxDisplayLineWidth x scale, far above the aqueducts of real
    // networks, so that a line never hides the network. Rounding the root first keeps the integers
    // from overflowing.
    const int width = 2 * scale * (rounded(std::min(2 * std::sqrt(usable), 1e6)) / 3 + 2);
    return std::min(width, kMaxDisplayLineWidth * scale);
}

int lineThickness(int width, int arrowSize) {
    return width + 2 < arrowSize ? arrowSize + 2 : width + 4;
}

double bundleShift(int ownOffset, int bundleWidth) {
    return ownOffset - bundleWidth / 2.0;
}

QPoint shiftAlongNormal(QPoint chord, double shift) {
    const double length = std::hypot(double(chord.x()), double(chord.y()));
    if (length == 0)
        return QPoint(0, 0);
    return QPoint(rounded(-chord.y() * shift / length), rounded(chord.x() * shift / length));
}

std::vector<QPointF> segmentDirections(const std::vector<QPoint>& points) {
    std::vector<QPointF> directions;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const QPoint a = points[i];
        const QPoint b = points[i + 1];
        const double length = std::hypot(double(b.x() - a.x()), double(b.y() - a.y()));
        if (length == 0)
            directions.emplace_back(1, 0);
        else
            directions.emplace_back((b.x() - a.x()) / length, (a.y() - b.y()) / length);
    }
    return directions;
}

std::vector<QPoint> anchorPoints(const std::vector<QPoint>& points) {
    std::vector<QPoint> anchors;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        anchors.emplace_back(rounded((points[i].x() + points[i + 1].x()) / 2.0),
                             rounded((points[i].y() + points[i + 1].y()) / 2.0));
    return anchors;
}

int nearestAnchor(const std::vector<QPoint>& anchors, QPoint point) {
    int nearest = 0;
    for (int i = 1; i < static_cast<int>(anchors.size()); ++i)
        if (squaredDistance(anchors[i], point) < squaredDistance(anchors[nearest], point))
            nearest = i;
    return nearest;
}

Triangle segmentArrow(QPoint from, QPoint to, QPointF storedDirection, int arrowSize) {
    const QPointF middle = (QPointF(from) + QPointF(to)) / 2;
    const QPointF unit(storedDirection.x(), -storedDirection.y());
    const QPointF across = QPointF(-unit.y(), unit.x()) * (arrowSize / 2.0);
    const auto point = [](QPointF p) { return QPoint(rounded(p.x()), rounded(p.y())); };
    return {point(middle + unit * arrowSize), point(middle - unit * arrowSize + across),
            point(middle - unit * arrowSize - across)};
}

std::vector<std::pair<QPointF, QPointF>> dashPieces(const std::vector<QPoint>& points, int step) {
    std::vector<std::pair<QPointF, QPointF>> pieces;
    bool drawn = true;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1];
        const double length = std::sqrt(squaredDistance(a, b));
        for (double start = 0; start < length; start += step) {
            const double end = std::min(start + step, length);
            if (drawn)
                pieces.emplace_back(a + (b - a) * (start / length), a + (b - a) * (end / length));
            drawn = !drawn;
        }
    }
    return pieces;
}

int grabbedVertex(const std::vector<QPoint>& points, QPoint press, int drawnWidth) {
    const double reach = double(drawnWidth) * drawnWidth;
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        if (squaredDistance(points[i], press) <= reach)
            return static_cast<int>(i) - 1;
    return -1;
}

std::optional<VertexInsertion> vertexInsertion(const std::vector<QPoint>& points, QPoint press,
                                               int drawnWidth) {
    std::optional<VertexInsertion> best;
    double bestDistance = drawnWidth / 2.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1];
        const double lengthSquared = squaredDistance(a, b);
        if (lengthSquared == 0)
            continue;
        const double t =
            ((press.x() - a.x()) * (b.x() - a.x()) + (press.y() - a.y()) * (b.y() - a.y())) / lengthSquared;
        if (t < 0 || t > 1)
            continue;
        const QPointF foot = a + (b - a) * t;
        const double distance = std::sqrt(squaredDistance(foot, press));
        if (distance <= bestDistance && (!best || distance < bestDistance)) {
            bestDistance = distance;
            best = VertexInsertion{static_cast<int>(i), QPoint(rounded(foot.x()), rounded(foot.y()))};
        }
    }
    if (!best)
        return std::nullopt;
    const int clearance = rounded(drawnWidth / 2.0 * (drawnWidth / 2.0));
    const QPoint a = points[static_cast<std::size_t>(best->segment)];
    const QPoint b = points[static_cast<std::size_t>(best->segment) + 1];
    if (squaredDistance(best->foot, a) > clearance && squaredDistance(best->foot, b) > clearance)
        return best;
    return std::nullopt;
}

} // namespace ui
