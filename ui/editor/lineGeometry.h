#pragma once

#include <QPoint>
#include <QPointF>
#include <array>
#include <optional>
#include <vector>

// The geometry of a line element in plain functions: widths, the sideways shift of parallel lines,
// segment directions, caption anchors, arrows, the dashes of virtual lines and picking by mouse.
// Points are pixels; halves round to even.
namespace ui {

inline constexpr int kArrowSize = 8;
inline constexpr int kDashStep = 10;
// The widest display-mode pen per unit of scale, reached at a capacity of about 1073 m3/s.
inline constexpr int kMaxDisplayLineWidth = 48;

// The pen width in edit mode: ceil(baseSize / 4) x scale.
int editLineWidth(int baseSize, int scale);
// The pen width in display mode from a capacity in m3/s: 2 x scale x (round(2 sqrt(capacity)) div 3 + 2),
// at most kMaxDisplayLineWidth x scale; a negative or missing capacity counts as 0.
int displayLineWidth(double capacity, int scale);
// The width of the band a line needs: room for its arrows or its pen.
int lineThickness(int width, int arrowSize = kArrowSize);

// How far a line lies beside the centre line of its bundle.
double bundleShift(int ownOffset, int bundleWidth);
// The sideways move of a line with chord (upstream to downstream centre) by `shift` along the chord's
// normal, rounded. No move when both ends coincide.
QPoint shiftAlongNormal(QPoint chord, double shift);

// Unit direction of each segment, stored with the y component negated; (1, 0) for a segment of no length.
std::vector<QPointF> segmentDirections(const std::vector<QPoint>& points);
// The midpoint of each segment, rounded: where the caption anchors.
std::vector<QPoint> anchorPoints(const std::vector<QPoint>& points);
// Index of the anchor point nearest to `point`; the first of equals.
int nearestAnchor(const std::vector<QPoint>& anchors, QPoint point);

using Triangle = std::array<QPoint, 3>;
// The arrow of a segment: tip ahead of the midpoint, 2 x size long, size wide, pointing downstream.
Triangle segmentArrow(QPoint from, QPoint to, QPointF storedDirection, int arrowSize = kArrowSize);

// The solid pieces of a dashed line wider than a pixel: steps of kDashStep pixels along each segment,
// alternately drawn and left out, the alternation running on across the vertices.
std::vector<std::pair<QPointF, QPointF>> dashPieces(const std::vector<QPoint>& points, int step = kDashStep);

// The intermediate point (ends excluded) within drawnWidth of `press`, as an index into the vertices; -1
// when there is none.
int grabbedVertex(const std::vector<QPoint>& points, QPoint press, int drawnWidth);

struct VertexInsertion {
    int segment; // the new vertex follows points[segment]
    QPoint foot;
};
// Where a right click inserts a vertex: the nearest segment whose perpendicular foot lies on it within
// drawnWidth / 2, if the foot is clear of that segment's ends.
std::optional<VertexInsertion> vertexInsertion(const std::vector<QPoint>& points, QPoint press,
                                               int drawnWidth);

} // namespace ui
