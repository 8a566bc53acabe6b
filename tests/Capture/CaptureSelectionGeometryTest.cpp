/*
 * Checks the rectangle arithmetic behind dragging, moving and clipping a selection, with y growing
 * downwards. Each test feeds plain rectangles to one function and compares the result with worked
 * numbers through a shared helper. The functions differ in what gives way at the bounds: a move
 * may shrink the rectangle, a fit only shifts it, and the visible part is cut without being
 * shifted.
 */
#include "Capture/CaptureSelectionGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

// Stays outside the anonymous namespace: gtest streams the value from its own templates and finds
// this operator through the namespace of QRectF, which is the global one.
static std::ostream& operator<<(std::ostream& out, const QRectF& r)
{
    return out << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

// Compares with a tolerance, because sides derived from a ratio, such as 300 * 16 / 9, are not
// exact in floating point.
void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << actual;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << actual;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << actual;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << actual;
}

}  // namespace

TEST(CaptureSelectionGeometry, SelectionRectExamples)
{
    struct Case
    {
        QPointF from, to;
        QRectF bounds;
        std::optional<double> ratio;
        QRectF expected;
    };
    const QRectF bounds(0, 0, 1000, 800);
    // With a ratio, the side that asks for the larger rectangle leads and the press stays a
    // corner. Dragging 320 by 100 at 16:9 gives 320 x 180, while 100 by 300 gives 533.3 x 300. The
    // bounds win over the ratio: 400 by 400 at 2:1 asks for 800 x 400 and is cut to 500 x 400.
    const std::vector<Case> cases = {
        {{100, 700}, {50, 760}, bounds, std::nullopt, {50, 700, 50, 60}},
        // A click grows upwards from the press.
        {{100, 700}, {100, 700}, bounds, std::nullopt, {100, 676, 24, 24}},
        {{0, 800}, {320, 700}, bounds, 16.0 / 9.0, {0, 620, 320, 180}},
        {{0, 800}, {100, 500}, bounds, 16.0 / 9.0, {0, 500, 300 * 16.0 / 9.0, 300}},
        {{500, 300}, {400, 350}, bounds, 1.0, {400, 300, 100, 100}},
        {{0, 500}, {400, 100}, {0, 0, 500, 500}, 2.0, {0, 100, 500, 400}},
        // The end outside the bounds counts as on the edge.
        {{900, 100}, {5000, -4200}, bounds, std::nullopt, {900, 0, 100, 100}},
        {{100, 700}, {-50, 850}, bounds, std::nullopt, {0, 700, 100, 100}},
        // A ratio of 0 or below is no ratio.
        {{0, 800}, {50, 770}, bounds, 0.0, {0, 770, 50, 30}},
    };
    for (const Case& c : cases)
        expectRect(CaptureSelectionGeometry::selectionRect(c.from, c.to, c.bounds, c.ratio, 24), c.expected);
}

TEST(CaptureSelectionGeometry, MoveKeepsInsideAndAtLeastOnePoint)
{
    // The shift is held at the edge: 10 - 100 would be -90, so x becomes 0 and the size stays.
    expectRect(CaptureSelectionGeometry::move({10, 10, 50, 50}, -100, 0, {0, 0, 200, 200}), {0, 10, 50, 50});
    expectRect(CaptureSelectionGeometry::move({10, 10, 0, 0}, 0, 0, {0, 0, 200, 200}), {10, 10, 1, 1});
    // Even a move by nothing pulls the rectangle inside: 150 + 100 passes 200, so the origin drops
    // to 100.
    expectRect(CaptureSelectionGeometry::move({150, 150, 100, 100}, 0, 0, {0, 0, 200, 200}), {100, 100, 100, 100});
    // Wider than the bounds, so the width is cut from 500 to 200; only the height of 50 survives.
    expectRect(CaptureSelectionGeometry::move({-10, -10, 500, 50}, 0, 0, {0, 0, 200, 200}), {0, 0, 200, 50});
    // A negative size is normalised first.
    expectRect(CaptureSelectionGeometry::move({60, 60, -50, -50}, 0, 0, {0, 0, 200, 200}), {10, 10, 50, 50});
}

TEST(CaptureSelectionGeometry, TranslatedToFitNeverResizes)
{
    expectRect(CaptureSelectionGeometry::translatedToFit({-20, 30, 100, 100}, {0, 0, 500, 500}), {0, 30, 100, 100});
    // Too wide to fit, it keeps its 600 and starts at the near edge, where a move would have cut
    // it.
    expectRect(CaptureSelectionGeometry::translatedToFit({0, 0, 600, 100}, {0, 0, 500, 500}), {0, 0, 600, 100});
    expectRect(CaptureSelectionGeometry::translatedToFit({450, 480, 100, 100}, {0, 0, 500, 500}), {400, 400, 100, 100});
    // The near edge is that of the bounds, (10, 20), not zero.
    expectRect(CaptureSelectionGeometry::translatedToFit({100, 100, 2000, 2000}, {10, 20, 500, 500}), {10, 20, 2000, 2000});
}

TEST(CaptureSelectionGeometry, VisiblePartClipsWithoutMovingAndIsNothingOffTheBounds)
{
    struct Case
    {
        QRectF rect;
        std::optional<QRectF> expected;
    };
    // An origin away from zero keeps the width of 1280 distinct from the right edge at 2560. In
    // the far-corner case 2560 - 2480 leaves 80 and 800 - 700 leaves 100.
    const QRectF bounds(1280, 0, 1280, 800);  // a second display, right of the first
    const std::vector<Case> cases = {
        {{1380, 100, 300, 200}, QRectF(1380, 100, 300, 200)},        // inside: unchanged
        {{1280, 0, 1280, 800}, QRectF(1280, 0, 1280, 800)},          // exactly the bounds
        {{2480, 700, 400, 300}, QRectF(2480, 700, 80, 100)},         // past the far corner: clipped, not moved
        {{1180, -50, 300, 200}, QRectF(1280, 0, 200, 150)},          // past the near corner
        {{0, -1000, 9999, 9999}, QRectF(1280, 0, 1280, 800)},        // larger on every side
        {{2880, 700, -400, 300}, QRectF(2480, 700, 80, 100)},        // a negative width counts from its far edge
        {{2560, 100, 10, 10}, std::nullopt},                         // touching the right edge from outside
        {{100, 100, 300, 200}, std::nullopt},                        // on the other display
        {{1400, 900, 300, 200}, std::nullopt},                       // below
        {{1400, 100, 0, 200}, std::nullopt},                         // no width
    };
    for (const Case& c : cases) {
        const std::optional<QRectF> visible = CaptureSelectionGeometry::visiblePart(c.rect, bounds);
        // Has to be fatal: if only the result had a value, the expected one would be dereferenced
        // while empty.
        ASSERT_EQ(visible.has_value(), c.expected.has_value()) << c.rect;
        if (visible)
            expectRect(*visible, *c.expected);
    }
}
