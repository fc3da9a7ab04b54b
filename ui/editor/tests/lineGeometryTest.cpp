#include "ui/editor/lineGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace ui;

TEST(LineGeometryTest, EditWidthAndThickness) {
    EXPECT_EQ(editLineWidth(20, 1), 5);
    EXPECT_EQ(editLineWidth(20, 2), 10);
    EXPECT_EQ(editLineWidth(16, 1), 4);
    struct Case {
        int width, thickness;
    };
    // Room for the arrows (8 + 2) until the pen itself is wider.
    for (const Case c : {Case{1, 10}, Case{5, 10}, Case{6, 10}, Case{7, 11}, Case{16, 20}})
        EXPECT_EQ(lineThickness(c.width), c.thickness) << c.width;
}

TEST(LineGeometryTest, DisplayWidthFollowsTheSquareRootOfTheCapacity) {
    // Python: min(2 * scale * (round(2 * sqrt(c)) // 3 + 2), 48 * scale), round sending halves to even.
    struct Case {
        double capacity;
        int scale, width;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {9, 1, 8},
        {0, 1, 4},
        {100, 1, 16},
        {30, 1, 10},
        {2.25, 1, 6},
        {9, 2, 16},
        {1.5625, 1, 4}, // 2 x 1.25 = 2.5 rounds to 2, not 3
        {-31111, 1, 4},
        {nan, 1, 4}, // a missing capacity draws as none
        // The example's aqueducts (2 to 15 m3/s) keep the widths the formula gives them.
        {2, 1, 6},
        {3.14381893887185, 1, 6},
        {6.38286141422577, 1, 6},
        {11.6259368299507, 1, 8},
        {15, 1, 8},
        {15, 2, 16},
        {1060, 1, 46}, // 2 sqrt = 65.1: 2 x (65 div 3 + 2)
        // 2 sqrt = 65.5 rounds to 66: 2 x (22 + 2) = 48, the widest pen.
        {1072.5625, 1, 48},
        {1072.5625, 2, 96},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayLineWidth(c.capacity, c.scale), c.width) << c.capacity;
}

// The formula alone drew a capacity typed as "unlimited" (99,999) 424 pixels wide, and 1e12 over the
// whole canvas: the width stops at 48 x scale and never falls as the capacity grows on.
TEST(LineGeometryTest, DisplayWidthGrowsWithTheCapacityUpToABound) {
    for (const int scale : {1, 2, 3}) {
        int last = 0;
        for (double capacity = 0; capacity <= 1e12; capacity = capacity < 1 ? 1 : capacity * 1.01) {
            const int width = displayLineWidth(capacity, scale);
            EXPECT_GE(width, last) << capacity << " at scale " << scale;
            EXPECT_LE(width, 48 * scale) << capacity << " at scale " << scale;
            last = width;
        }
        EXPECT_EQ(last, 48 * scale);
        for (const double large : {1e4, 99999.0, 1e12, 1e300, std::numeric_limits<double>::infinity()})
            EXPECT_EQ(displayLineWidth(large, scale), 48 * scale) << large << " at scale " << scale;
        // The band of such a line, which the nodes at its ends grow to.
        EXPECT_EQ(lineThickness(displayLineWidth(1e12, scale)), 48 * scale + 4);
    }
}

TEST(LineGeometryTest, ABundleOfThreeAndOneLiesSymmetricallyAboutItsCentre) {
    // Three A->B lines and one B->A line, thickness 10: bundle 40.
    const QPoint chord(200, 0); // A->B along x: the normal points down
    struct Case {
        int ownOffset;
        QPoint chord;
        QPoint sideways;
    };
    const Case cases[] = {
        {5, chord, {0, -15}},
        {15, chord, {0, -5}},
        {25, chord, {0, 5}},
        {5, -chord, {0, 15}}, // the B->A line, index 1, on the other side of the same normal
    };
    for (const Case& c : cases)
        EXPECT_EQ(shiftAlongNormal(c.chord, bundleShift(c.ownOffset, 40)), c.sideways) << c.ownOffset;
    // After the B->A line is gone the bundle is 30 wide.
    EXPECT_EQ(shiftAlongNormal(chord, bundleShift(5, 30)), QPoint(0, -10));
    EXPECT_EQ(shiftAlongNormal(chord, bundleShift(15, 30)), QPoint(0, 0));
    EXPECT_EQ(shiftAlongNormal(chord, bundleShift(25, 30)), QPoint(0, 10));
    EXPECT_EQ(shiftAlongNormal(QPoint(0, 0), -15), QPoint(0, 0)); // both ends at one point
    EXPECT_EQ(shiftAlongNormal(QPoint(30, 40), 10), QPoint(-8, 6));
}

TEST(LineGeometryTest, DirectionsAnchorsAndArrows) {
    const std::vector<QPoint> points{{0, 0}, {30, 40}, {30, 40}, {0, 70}};
    const auto directions = segmentDirections(points);
    ASSERT_EQ(directions.size(), 3u);
    EXPECT_DOUBLE_EQ(directions[0].x(), 0.6);
    EXPECT_DOUBLE_EQ(directions[0].y(), -0.8); // y stored negated
    EXPECT_EQ(directions[1], QPointF(1, 0));   // a segment of no length
    EXPECT_EQ(anchorPoints({{0, 0}, {3, 5}, {-3, 0}}),
              (std::vector<QPoint>{{2, 2}, {0, 2}}));                // 1.5, 2.5, -0.5
    EXPECT_EQ(nearestAnchor({{0, 0}, {10, 0}, {0, 10}}, {5, 5}), 0); // equals: the first
    EXPECT_EQ(nearestAnchor({{0, 0}, {10, 0}, {0, 10}}, {6, 5}), 1);

    // 16 long, 8 wide, pointing downstream; corners computed by hand.
    EXPECT_EQ(segmentArrow({0, 0}, {40, 0}, {1, 0}),
              (Triangle{QPoint(28, 0), QPoint(12, 4), QPoint(12, -4)}));
    EXPECT_EQ(segmentArrow({0, 0}, {0, 30}, {0, -1}), (Triangle{QPoint(0, 23), QPoint(-4, 7), QPoint(4, 7)}));
    EXPECT_EQ(segmentArrow({0, 0}, {30, 40}, directions[0]),
              (Triangle{QPoint(20, 26), QPoint(7, 16), QPoint(13, 11)}));
}

TEST(LineGeometryTest, VirtualLinesDashEveryTenPixelsAcrossTheirVertices) {
    const auto pieces = dashPieces({{0, 0}, {35, 0}, {35, 20}});
    using Piece = std::pair<QPointF, QPointF>;
    const std::vector<Piece> expected{
        {{0, 0}, {10, 0}},
        {{20, 0}, {30, 0}},  // then 30..35 is a gap
        {{35, 0}, {35, 10}}, // the alternation runs on into the next segment
    };
    EXPECT_EQ(pieces, expected);
}

TEST(LineGeometryTest, PickingVerticesAndSegments) {
    const std::vector<QPoint> points{{0, 0}, {100, 0}, {100, 100}};
    EXPECT_EQ(grabbedVertex(points, {103, 4}, 5), 0);  // 5 pixels away: still on it
    EXPECT_EQ(grabbedVertex(points, {104, 4}, 5), -1); // 5.7 pixels away
    EXPECT_EQ(grabbedVertex(points, {0, 0}, 5), -1);   // the ends are no vertices

    struct Case {
        QPoint press;
        std::optional<int> segment;
        QPoint foot;
    };
    const Case cases[] = {
        {{50, 2}, 0, {50, 0}},        // within 2.5 pixels of the first segment
        {{50, -3}, std::nullopt, {}}, // 3 pixels away
        {{98, 60}, 1, {100, 60}},     // the second segment
        {{2, 1}, std::nullopt, {}},   // too close to an end
        {{3, 1}, 0, {3, 0}},          // 9 > round(6.25) from the end
        {{-5, 0}, std::nullopt, {}},  // beyond the segment
    };
    for (const Case& c : cases) {
        const auto insertion = vertexInsertion(points, c.press, 5);
        ASSERT_EQ(insertion.has_value(), c.segment.has_value()) << c.press.x() << ',' << c.press.y();
        if (insertion) {
            EXPECT_EQ(insertion->segment, *c.segment);
            EXPECT_EQ(insertion->foot, c.foot);
        }
    }
}

} // namespace
