/*
 * Covers cropping in three layers: the presets and their aspect ratios, the pure geometry that
 * moves, resizes and converts crop rectangles, and the session that ties them to pointer drags and
 * signals. A session is given the image rectangle, a scale from its units to pixels and optionally
 * a starting crop. A drag runs through beginDrag, drag and endDrag, and the session reports user
 * edits through one signal and changes of rectangle or preset through others. Here y grows
 * downwards, so the bottom edge has the larger value.
 */
#include "Annotation/Crop/AnnotationCropGeometry.h"
#include "Annotation/Crop/AnnotationCropSession.h"
#include "Utilities/L10n.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Handle = AnnotationResizeHandle;

// Ratio arithmetic is not exact in doubles, so edges and sizes are compared with a small
// tolerance; the name tells which table row failed.
void expectRect(const QRectF& actual, const QRectF& expected, const char* name = "")
{
    EXPECT_NEAR(actual.left(), expected.left(), 1e-9) << name;
    EXPECT_NEAR(actual.top(), expected.top(), 1e-9) << name;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << name;
}

TEST(AnnotationCropPresetTest, TitlesAndRatios)
{
    // Titles are localized, so the language is fixed before they are read.
    L10n::overridePreferredLanguagesForTesting({"en"});
    QStringList titles;
    for (const AnnotationCropPreset& preset : AnnotationCropPreset::ratios() + AnnotationCropPreset::sizes())
        titles.append(preset.title());
    EXPECT_EQ(titles, QStringList({"Free", "Original Ratio", "1:1", "4:3", "3:2", "16:9", "9:16", "4:5", "1920 \u00D7 1080",
                                   "1280 \u00D7 720", "1080 \u00D7 1080", "1080 \u00D7 1920", "1200 \u00D7 630"}));

    EXPECT_FALSE(AnnotationCropPreset::free().aspectRatio({100, 50}));
    EXPECT_EQ(AnnotationCropPreset::original().aspectRatio({100, 50}), 2);
    // A ratio with a zero height is undefined and comes back empty instead of dividing by zero.
    EXPECT_FALSE(AnnotationCropPreset::original().aspectRatio({100, 0}));
    EXPECT_EQ(AnnotationCropPreset::ratio(16, 9).aspectRatio({1, 1}), 16.0 / 9.0);
    EXPECT_FALSE(AnnotationCropPreset::ratio(16, 0).aspectRatio({1, 1}));
    EXPECT_EQ(AnnotationCropPreset::pixels(1080, 1080).aspectRatio({1, 1}), 1);
    // Both have the ratio 1, but a ratio and a fixed pixel size are different kinds of preset.
    EXPECT_NE(AnnotationCropPreset::ratio(1, 1), AnnotationCropPreset::pixels(1, 1));
}

// The crop is made relative to the image's origin, scaled, rounded and kept inside the image with
// at least one pixel each way. A crop wholly to the right of a 100 wide image thus becomes column
// 99 with width 1. For the halves, 0.25 × 2 = 0.5 rounds to 1 and 39.75 × 2 = 79.5 rounds to 80.
// The offset image at (10, 10) turns (15, 45) into (5, 35).
TEST(AnnotationCropGeometryTest, PixelRects)
{
    struct Case
    {
        const char* name;
        QRectF crop;
        QRectF image;
        double scale;
        QRectF expected;
    };
    const Case cases[] = {
        {"whole image at 2x", {0, 0, 100, 50}, {0, 0, 100, 50}, 2, {0, 0, 200, 100}},
        {"left of the image", {-50, 0, 20, 50}, {0, 0, 100, 50}, 1, {0, 0, 1, 50}},
        {"right of the image", {150, 0, 20, 50}, {0, 0, 100, 50}, 1, {99, 0, 1, 50}},
        {"top edge is pixel row 0", {10, 0, 20, 20}, {0, 0, 100, 50}, 1, {10, 0, 20, 20}},
        {"bottom part", {10, 30, 20, 20}, {0, 0, 100, 50}, 1, {10, 30, 20, 20}},
        {"halves round away from zero", {0.25, 39.75, 10, 10}, {0, 0, 100, 50}, 2, {1, 80, 20, 20}},
        {"offset image rect", {15, 45, 10, 10}, {10, 10, 100, 50}, 1, {5, 35, 10, 10}},
        {"image without pixels", {0, 0, 10, 10}, {0, 0, 0, 0}, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
        expectRect(AnnotationCropGeometry::pixelRect(c.crop, c.image, c.scale), c.expected, c.name);
}

TEST(AnnotationCropGeometryTest, MovedAndResized)
{
    const QRectF bounds(0, 0, 400, 300);
    // The size is kept and the position gives way: 400 - 50 = 350 and 300 - 50 = 250.
    expectRect(AnnotationCropGeometry::moved({100, 150, 50, 50}, {1000, 1000}, bounds), {350, 250, 50, 50}, "pinned");
    // A 500 × 400 rectangle cannot fit into 400 × 300, so its left edge is held at 0 and its
    // bottom at 300, which gives y = 300 - 400 = -100 whatever the drag.
    expectRect(AnnotationCropGeometry::moved({0, -100, 500, 400}, {30, -30}, bounds), {0, -100, 500, 400},
               "larger than bounds: pinned to the lower left");

    // The bottom-right handle dragged far up and left: 20 × 20 with the top-left corner kept.
    expectRect(AnnotationCropGeometry::resized({100, 100, 100, 100}, Handle::bottomRight, -1000, -1000, std::nullopt, bounds),
               {100, 100, 20, 20}, "minimum");
    // The opposite edge at x = 200 stays, so the width ends at 200 when the left edge reaches 0.
    expectRect(AnnotationCropGeometry::resized({100, 100, 100, 100}, Handle::left, -1000, 0, std::nullopt, bounds),
               {0, 100, 200, 100}, "left edge stops at the bounds");
    expectRect(AnnotationCropGeometry::resized({100, 100, 100, 100}, Handle::top, 0, -50, std::nullopt, bounds),
               {100, 50, 100, 150}, "top edge");

    // 16:9 on the right edge: centred vertically where it was, width stops growing near the top.
    const double q = 16.0 / 9.0;
    // The width becomes 160 + 40 = 200 and the height 200 × 9 / 16 = 112.5, around the old
    // vertical centre 110 + 45 = 155.
    expectRect(AnnotationCropGeometry::resized({100, 110, 160, 90}, Handle::right, 40, 0, q, bounds),
               {100, 155 - 112.5 / 2, 200, 112.5}, "ratio");
    // The centre at y = 55 leaves 55 above it, so the height can reach 110 and the width follows
    // as 110 × 16 / 9, well short of the 360 asked for.
    expectRect(AnnotationCropGeometry::resized({100, 10, 160, 90}, Handle::right, 200, 0, q, bounds),
               {100, 0, 110 * q, 110}, "ratio limited by the top");
    expectRect(AnnotationCropGeometry::resized({100, 110, 160, 90}, Handle::left, -40, 0, q, bounds),
               {60, 155 - 112.5 / 2, 200, 112.5}, "left keeps the right edge");
    expectRect(AnnotationCropGeometry::resized({100, 110, 90, 90}, Handle::bottom, 0, 30, 1, bounds),
               {145 - 60, 110, 120, 120}, "bottom keeps the top edge");

    // Corner with a ratio: the opposite corner stays, scaled to the room available.
    expectRect(AnnotationCropGeometry::resized({100, 100, 100, 100}, Handle::topRight, 50, -10, 1, bounds),
               {100, 50, 150, 150}, "corner");
    // The bottom-left corner at (100, 200) is fixed. There is room for 300 to the right but 200
    // above, and the square takes the smaller.
    expectRect(AnnotationCropGeometry::resized({100, 100, 100, 100}, Handle::topRight, 500, 0, 1, bounds),
               {100, 0, 200, 200}, "corner limited by room");
    // The larger demand wins: the drag alone asks for 120 × 60, but the unchanged height of 100
    // asks for a width of 200.
    expectRect(AnnotationCropGeometry::resized({100, 100, 100, 100}, Handle::bottomLeft, -20, 0, 2, bounds),
               {0, 100, 200, 100}, "bottom-left corner");
}

// Follows the session through a refused drag, a move and a corner resize, counting edits apart
// from real changes of the rectangle.
TEST(AnnotationCropSessionTest, DragsHandlesAndMoves)
{
    AnnotationCropSession session(QRectF(0, 0, 400, 300), 1, QRectF(100, 100, 100, 100));
    int changes = 0;
    QObject::connect(&session, &AnnotationCropSession::edited, [&] { ++changes; });
    QSignalSpy rectSpy(&session, &AnnotationCropSession::rectChanged);

    EXPECT_FALSE(session.beginDrag({10, 290}));
    // The press above hit neither the crop nor a handle, so this drag has nothing to act on and
    // must change nothing.
    session.drag({50, 250});
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(session.rect(), QRectF(100, 100, 100, 100));
    EXPECT_EQ(session.cursorKind({10, 290}), AnnotationCursorKind(AnnotationCursorKind::Type::arrow));

    // A corner beats the side strips where they overlap.
    EXPECT_EQ(session.cursorKind({103, 197}), AnnotationCursorKind::resize(Handle::bottomLeft));
    EXPECT_EQ(session.cursorKind({100, 150}), AnnotationCursorKind::resize(Handle::left));
    EXPECT_EQ(session.cursorKind({150, 150}), AnnotationCursorKind(AnnotationCursorKind::Type::openHand));

    ASSERT_TRUE(session.beginDrag({150, 150}));
    EXPECT_EQ(session.cursorKind({150, 150}), AnnotationCursorKind(AnnotationCursorKind::Type::closedHand));
    session.drag({1000, 140});
    // The pointer went 850 to the right and 10 up; x stops at 400 - 100 = 300 while y still
    // follows to 90.
    EXPECT_EQ(session.rect(), QRectF(300, 90, 100, 100));
    session.drag({1000, 140});  // unchanged: no signal, but the callback still runs
    EXPECT_EQ(rectSpy.count(), 1);
    EXPECT_EQ(changes, 2);
    session.endDrag();
    // Ending a drag reports one more edit, but a second end without a drag in progress is silent.
    EXPECT_EQ(changes, 3);
    session.endDrag();
    EXPECT_EQ(changes, 3);

    ASSERT_TRUE(session.beginDrag({400, 190}));  // bottom-right corner
    // During a drag the cursor belongs to the handle being held, even when the pointer is far away
    // from it.
    EXPECT_EQ(session.cursorKind({0, 300}), AnnotationCursorKind::resize(Handle::bottomRight));
    session.drag({0, -700});
    EXPECT_EQ(session.rect(), QRectF(300, 90, 20, 20));
    session.endDrag();
}

// A fixed size can be chosen when it fits the image in pixels. Choosing one that does not fit is
// ignored: no edit is reported and the preset stays as it was.
TEST(AnnotationCropSessionTest, FixedSizePresets)
{
    AnnotationCropSession small(QRectF(0, 0, 1280, 720), 1, std::nullopt);
    int changes = 0;
    QObject::connect(&small, &AnnotationCropSession::edited, [&] { ++changes; });
    EXPECT_FALSE(small.canSelect(AnnotationCropPreset::pixels(1920, 1080)));
    small.select(AnnotationCropPreset::pixels(1920, 1080));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(small.preset(), AnnotationCropPreset::free());
    EXPECT_TRUE(small.canSelect(AnnotationCropPreset::ratio(1, 1)));

    // At scale 2 the image is 1919 pixels wide, one short of 1920. The preset is still allowed,
    // and the crop is cut to the image's 959.5 instead of reaching 960.
    AnnotationCropSession retina(QRectF(0, 0, 959.5, 540), 2, std::nullopt);
    ASSERT_TRUE(retina.canSelect(AnnotationCropPreset::pixels(1920, 1080)));
    retina.select(AnnotationCropPreset::pixels(1920, 1080));
    expectRect(retina.rect(), {0, 0, 959.5, 540});
    EXPECT_EQ(retina.preset(), AnnotationCropPreset::pixels(1920, 1080));

    // With a scale of 0, pixels cannot be converted into the session's units, so no fixed size is
    // offered.
    AnnotationCropSession zeroScale(QRectF(0, 0, 100, 100), 0, std::nullopt);
    EXPECT_FALSE(zeroScale.canSelect(AnnotationCropPreset::pixels(10, 10)));

    AnnotationCropSession square(QRectF(0, 0, 2000, 2000), 1, std::nullopt);
    square.select(AnnotationCropPreset::pixels(1080, 1080));
    EXPECT_TRUE(square.isHighlighted(AnnotationCropPreset::pixels(1080, 1080)));
    EXPECT_FALSE(square.isHighlighted(AnnotationCropPreset::pixels(1080, 1920)));
    ASSERT_TRUE(square.beginDrag({square.rect().right(), square.rect().center().y()}));
    square.drag({square.rect().right() - 100, square.rect().center().y()});
    square.endDrag();
    EXPECT_EQ(square.preset(), AnnotationCropPreset::pixels(1080, 1080));
    // After a resize by hand the preset is remembered, but it is no longer highlighted because the
    // crop has lost the exact size.
    EXPECT_FALSE(square.isHighlighted(AnnotationCropPreset::pixels(1080, 1080)));
}

// The old centre is (1350, 650). The largest square in a 1600 × 900 image is 900 × 900, which
// around that centre would start at (900, 200), so it is shifted back to (700, 0).
TEST(AnnotationCropSessionTest, RatioFreeAndReset)
{
    AnnotationCropSession session(QRectF(0, 0, 1600, 900), 1, QRectF(1200, 500, 300, 300));
    QSignalSpy presetSpy(&session, &AnnotationCropSession::presetChanged);
    session.select(AnnotationCropPreset::ratio(1, 1));
    expectRect(session.rect(), {700, 0, 900, 900});  // around the old centre, shifted inside
    EXPECT_TRUE(session.isHighlighted(AnnotationCropPreset::ratio(1, 1)));
    EXPECT_FALSE(session.isHighlighted(AnnotationCropPreset::free()));

    session.select(AnnotationCropPreset::original());
    expectRect(session.rect(), {0, 0, 1600, 900});

    session.select(AnnotationCropPreset::ratio(16, 9));
    session.select(AnnotationCropPreset::free());
    // Going to the free preset lifts the ratio but leaves the rectangle alone.
    expectRect(session.rect(), {0, 0, 1600, 900});
    // Four selections, each unlike the preset before it, give four signals.
    EXPECT_EQ(presetSpy.count(), 4);

    session.setRect(QRectF(10, 10, 100, 100));  // a direct set is not an edit
    int changes = 0;
    QObject::connect(&session, &AnnotationCropSession::edited, [&] { ++changes; });
    session.setRect(QRectF(20, 20, 100, 100));
    EXPECT_EQ(changes, 0);
    // Reset returns to the whole image, not to the crop the session was created with, and counts
    // as a single edit.
    session.reset();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(session.rect(), QRectF(0, 0, 1600, 900));
    EXPECT_EQ(session.preset(), AnnotationCropPreset::free());
}

}  // namespace
