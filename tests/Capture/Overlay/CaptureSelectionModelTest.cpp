/*
 * Drives the selection model with presses, drags, releases, typed sizes and preset changes, and
 * checks the rectangle, cursor and change reports that follow. Positions have their origin at the
 * top left, with y growing downwards. A gesture acts on the selection the previous one left:
 * starting on a handle resizes it, and starting inside moves it, so the order of calls within a
 * test matters. The redraw tests also paint selections into images, to show that repainting the
 * reported areas alone gives the same picture as repainting everything.
 */
#include "Capture/Overlay/CaptureSelectionModel.h"

#include "Capture/Overlay/CaptureOverlayStyle.h"
#include "Utilities/RectRules.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Offers the built-in presets but leaves the initial one at its default. The minimum applies to
// both sides of a selection.
CaptureSelectionRequest freeformRequest(double minimum)
{
    CaptureSelectionRequest request;
    request.minimumSelectionDimension = minimum;
    request.availablePresets = CapturePreset::allBuiltIns();
    return request;
}

// The initial preset need not be among the offered ones; the cycling test relies on that.
CaptureSelectionRequest presetRequest(const CapturePreset& initial, bool presetsEnabled = true)
{
    CaptureSelectionRequest request = freeformRequest(24);
    request.presetsEnabled = presetsEnabled;
    request.initialPreset = initial;
    return request;
}

// Plays one whole gesture, with a stop halfway so that the model sees more than one step. Whether
// it creates, resizes or moves depends on where the starting point lies relative to the current
// selection.
void dragFromTo(CaptureSelectionModel& model, QPointF from, QPointF to)
{
    model.press(from);
    model.drag(QPointF((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
    model.drag(to);
    model.release(to);
}

}  // namespace

TEST(CaptureSelectionModel, DraggingCreatesRectanglesThatStopAtTheEdges)
{
    struct Case {
        const char* name;
        QPointF from, to;
        QRectF expected;
    };
    // The end point is held at the view's edges: from (1800, 80) past the top right corner, 120 x
    // 80 points remain. Fractions widen to whole points: 10.4 to 60.2 becomes 10 to 61, and 1009.1
    // to 1069.4 becomes 1009 to 1070.
    const Case cases[] = {
        {"right and up", {100, 980}, {300, 830}, {100, 830, 200, 150}},
        {"left and down", {300, 830}, {100, 980}, {100, 830, 200, 150}},
        {"past the right and top edges", {1800, 80}, {2500, -320}, {1800, 0, 120, 80}},
        {"past the left edge", {50, 580}, {-200, 780}, {0, 580, 50, 200}},
        {"fractional points widen outward", {10.4, 1069.4}, {60.2, 1009.1}, {10, 1009, 51, 61}},
    };
    for (const Case& c : cases) {
        // A new model for each case, because a drag that starts on an earlier selection's corner
        // would resize it instead of creating one.
        CaptureSelectionModel model(1920, 1080, freeformRequest(24));
        dragFromTo(model, c.from, c.to);
        ASSERT_TRUE(model.selection()) << c.name;
        EXPECT_EQ(*model.selection(), c.expected) << c.name;
    }
}

TEST(CaptureSelectionModel, AClickLeavesTheMinimumSizeAndTooSmallDragsAreDropped)
{
    CaptureSelectionModel model(1440, 900, freeformRequest(24));
    model.press({200, 600});
    model.release({200, 600});
    EXPECT_EQ(model.selection(), QRectF(200, 576, 24, 24));  // upwards from the click

    CaptureSelectionModel nearCorner(1440, 900, freeformRequest(24));
    nearCorner.press({1430, 10});
    nearCorner.release({1430, 10});
    // Growing right and up from the click would give 1430 to 1454 and -14 to 10. The rectangle is
    // shifted back by 14 each way and keeps its full size.
    EXPECT_EQ(nearCorner.selection(), QRectF(1416, 0, 24, 24));  // pushed back inside

    CaptureSelectionModel noMinimum(1440, 900, freeformRequest(0));
    noMinimum.press({200, 600});
    noMinimum.release({200, 600});
    EXPECT_EQ(noMinimum.selection(), QRectF(200, 600, 1, 1));  // the point under the click

    // A press shows an empty selection at once; the release confirms nothing and keeps a large enough one.
    CaptureSelectionModel pressOnly(1440, 900, freeformRequest(24));
    pressOnly.press({10, 890});
    EXPECT_EQ(pressOnly.selection(), QRectF(10, 890, 0, 0));
    EXPECT_EQ(pressOnly.interaction(), CaptureSelectionModel::InteractionKind::creating);
}

TEST(CaptureSelectionModel, ResizingStopsShortOfTheOppositeEdge)
{
    CaptureSelectionModel model(1920, 1080, freeformRequest(24));
    dragFromTo(model, {100, 980}, {500, 680});
    ASSERT_EQ(model.selection(), QRectF(100, 680, 400, 300));
    // The left handle (middle of the left side) dragged far past the right edge.
    dragFromTo(model, {100, 830}, {900, 830});
    // The right edge stays at 500 and the left one stops at 500 - 24 = 476, so the selection does
    // not flip over.
    EXPECT_EQ(model.selection(), QRectF(476, 680, 24, 300));
    // The top-right corner dragged outward past the screen.
    dragFromTo(model, {500, 680}, {5000, -3920});
    // The bottom left corner (476, 980) stays, while the dragged corner is held at (1920, 0),
    // which gives 1444 x 980.
    EXPECT_EQ(model.selection(), QRectF(476, 0, 1444, 980));
}

TEST(CaptureSelectionModel, MovingKeepsTheSizeInsideTheBounds)
{
    CaptureSelectionModel model(1920, 1080, freeformRequest(24));
    dragFromTo(model, {100, 980}, {500, 680});
    dragFromTo(model, {300, 830}, {3000, 1980});
    // Started at its centre, the drag moves the whole selection. It stops at 1920 - 400 = 1520 and
    // 1080 - 300 = 780 instead of being cut.
    EXPECT_EQ(model.selection(), QRectF(1520, 780, 400, 300));
}

TEST(CaptureSelectionModel, RatioPresetKeepsTheRatioAndTheCentreWhileResizing)
{
    CaptureSelectionModel model(1920, 1080, presetRequest(CapturePreset::aspectRatio(16, 9)));
    // The drag spans 320 x 200. The height is kept and the width grows to 200 * 16 / 9, rounded to
    // 356, away from the corner where the drag began.
    dragFromTo(model, {100, 980}, {420, 780});
    ASSERT_TRUE(model.selection());
    EXPECT_EQ(*model.selection(), QRectF(100, 780, 356, 200));
    const QPointF centreBefore = model.selection()->center();

    // Drag the top-right corner out: the dragged rectangle's centre is kept, not the opposite corner.
    dragFromTo(model, {456, 780}, {700, 680});
    // Edges (100, 680)-(700, 980) fitted to 16:9 around their centre (400, 830): the bottom edge moves too.
    EXPECT_EQ(model.selection(), QRectF(100, 661, 600, 338));
    // The centre moves from (278, 880) to (400, 830): what is kept is the centre of the rectangle
    // as dragged, not that of the earlier selection.
    EXPECT_NE(model.selection()->center(), centreBefore);
}

TEST(CaptureSelectionModel, FixedSizeIsPlacedByAClickAndClampedSideBySide)
{
    CaptureSelectionModel model(1440, 900, presetRequest(CapturePreset::fixedSize(1920, 1080, QStringLiteral("1080p"))));
    // Merely moving the pointer previews where a click would place the fixed size; the press then
    // makes it the selection.
    model.move({700, 500});
    EXPECT_EQ(model.fixedSizePreview(), QRectF(0, 0, 1440, 900));
    model.press({700, 500});
    EXPECT_EQ(model.selection(), QRectF(0, 0, 1440, 900));  // each side clamped alone: the ratio is not kept
    EXPECT_EQ(model.cursor(), OverlayCursor::closedHand);
    model.release({700, 500});

    CaptureSelectionModel small(1920, 1080, presetRequest(CapturePreset::fixedSize(512, 512)));
    // The press centres the square on the pointer, at (744, 244), and the drag then moves it 100
    // points to the right.
    small.press({1000, 500});
    small.drag({1100, 500});  // the same press moves it
    small.release({1100, 500});
    EXPECT_EQ(small.selection(), QRectF(844, 244, 512, 512));
}

TEST(CaptureSelectionModel, PresetKeysCycleThroughTheOfferedPresets)
{
    const QList<CapturePreset>& builtIns = CapturePreset::allBuiltIns();
    CaptureSelectionModel model(1920, 1080, presetRequest(builtIns.at(3)));
    EXPECT_EQ(model.activePreset(), builtIns.at(3));
    model.cyclePreset(true);
    EXPECT_EQ(model.activePreset(), builtIns.at(4));
    model.cyclePreset(false);
    model.cyclePreset(false);
    EXPECT_EQ(model.activePreset(), builtIns.at(2));

    // A preset that is not offered starts as free form: R goes to the second preset, Shift-R to the last.
    CaptureSelectionModel unknown(1920, 1080, presetRequest(CapturePreset::aspectRatio(7, 3)));
    EXPECT_EQ(unknown.activePreset(), CapturePreset::freeform());
    unknown.cyclePreset(true);
    EXPECT_EQ(unknown.activePreset(), builtIns.at(1));
    CaptureSelectionModel backwards(1920, 1080, presetRequest(CapturePreset::aspectRatio(7, 3)));
    backwards.cyclePreset(false);
    EXPECT_EQ(backwards.activePreset(), builtIns.last());

    // With presets switched off the key changes nothing and the initial preset stays in force.
    CaptureSelectionModel off(1920, 1080, presetRequest(builtIns.at(0), false));
    off.cyclePreset(true);
    EXPECT_EQ(off.activePreset(), builtIns.at(0));
}

TEST(CaptureSelectionModel, ChoosingARatioReshapesTheSelectionAroundItsCentre)
{
    CaptureSelectionModel model(1920, 1080, presetRequest(CapturePreset::freeform()));
    dragFromTo(model, {100, 980}, {500, 880});
    // The selection is 400 x 100 around (300, 930). Squared it would span 730 to 1130, past the
    // bottom at 1080, so it moves up by 50.
    model.choosePreset(QStringLiteral("ratio-1-1"));
    EXPECT_EQ(model.selection(), QRectF(100, 680, 400, 400));  // (100, 730) pushed inside
    // An unknown identifier is ignored and the square preset stays active.
    model.choosePreset(QStringLiteral("nonsense"));
    EXPECT_EQ(model.activePreset(), CapturePreset::aspectRatio(1, 1, QStringLiteral("Square")));
}

TEST(CaptureSelectionModel, TypedSizesAreClampedAndShiftedToFit)
{
    struct Case {
        const char* name;
        bool width;
        double value;
        QRectF expected;
    };
    // Every case starts from 400 x 300 at (1500, 680). A typed value is first held between the
    // minimum and the view's side, then the rectangle is shifted if it crosses an edge. A width of
    // 600 would end at 2100, so the left edge moves back by 180 to 1320; a height of 600 would end
    // at 1280, so the top moves up by 200 to 480.
    const Case cases[] = {
        {"wider than the screen", true, 5000, {0, 680, 1920, 300}},
        {"below the minimum", true, 3, {1500, 680, 24, 300}},
        {"crossing the right edge", true, 600, {1320, 680, 600, 300}},
        {"taller than the screen", false, 9000, {1500, 0, 400, 1080}},
        {"fits as typed, the top edge kept", false, 150, {1500, 680, 400, 150}},
        {"crossing the bottom edge", false, 600, {1500, 480, 400, 600}},
    };
    for (const Case& c : cases) {
        CaptureSelectionModel model(1920, 1080, freeformRequest(24));
        dragFromTo(model, {1500, 980}, {1900, 680});
        if (c.width)
            model.applyTypedWidth(c.value);
        else
            model.applyTypedHeight(c.value);
        EXPECT_EQ(model.selection(), c.expected) << c.name;
    }
}

TEST(CaptureSelectionModel, ConfirmationPicksTheActionAndNeedsASelection)
{
    CaptureSelectionModel empty(1920, 1080, freeformRequest(24));
    // Nothing selected means nothing to confirm, whatever the action.
    EXPECT_FALSE(empty.confirmation(std::nullopt));

    CaptureSelectionModel allInOne(1920, 1080, freeformRequest(24));
    dragFromTo(allInOne, {10, 1070}, {110, 970});
    // Without an action of its own the confirmation falls back on the request's action style,
    // which means capture here and the button's action further down. An action that is passed in
    // wins.
    EXPECT_EQ(allInOne.confirmation(std::nullopt)->second, CaptureSelectionAction::capture);
    EXPECT_EQ(allInOne.confirmation(CaptureSelectionAction::timer)->second, CaptureSelectionAction::timer);

    CaptureSelectionRequest scrolling = CaptureSelectionRequest::scrolling(40);
    scrolling.actionStyle = CaptureSelectionActionStyle::Button{QStringLiteral("Go"), QStringLiteral("timer"),
                                                                CaptureSelectionAction::scrolling};
    CaptureSelectionModel button(1920, 1080, scrolling);
    dragFromTo(button, {10, 1070}, {110, 970});
    EXPECT_EQ(button.confirmation(std::nullopt)->second, CaptureSelectionAction::scrolling);
    EXPECT_EQ(button.confirmation(std::nullopt)->first, QRectF(10, 970, 100, 100));
}

namespace {

// A view with its toolbar at `toolbar` (empty: none) that writes down the old value of every selection change.
struct NotingHost final : CaptureSelectionHost
{
    explicit NotingHost(QRectF toolbarFrame = {}) : toolbar(toolbarFrame) {}
    bool isOverToolbar(const QPointF& point) const override { return containsHalfOpen(toolbar, point); }
    // Notes the old value alone; the new one can be read from the model.
    void selectionChanged(const std::optional<QRectF>& old) override { olds.push_back(old); }

    QRectF toolbar;
    std::vector<std::optional<QRectF>> olds;
};

}  // namespace

TEST(CaptureSelectionModel, PressesOnTheToolbarBelongToIt)
{
    CaptureSelectionModel model(1920, 1080, freeformRequest(24));
    const QRectF toolbar(100, 912, 300, 68);
    NotingHost host(toolbar);
    model.setHost(&host);
    model.press({150, 960});
    // The whole sequence up to the release is ignored, so a drag that leaves the toolbar for the
    // free area does not start a selection there.
    EXPECT_TRUE(model.isIgnoringPointerSequence());
    model.drag({600, 480});
    model.release({600, 480});
    EXPECT_FALSE(model.selection());
    EXPECT_EQ(model.cursor(), OverlayCursor::crosshair);
    // With the pointer back over the toolbar and no button held, the cursor changes to the arrow.
    model.move({150, 960});
    EXPECT_EQ(model.cursor(), OverlayCursor::arrow);
}

TEST(CaptureSelectionModel, CursorFollowsHandlesAndTheSelection)
{
    CaptureSelectionModel model(1920, 1080, freeformRequest(24));
    dragFromTo(model, {100, 980}, {500, 680});
    // The selection spans (100, 680) to (500, 980). Opposite corners share a diagonal cursor, and
    // the middles of the sides get a straight one. Further inside the hand shows that a drag would
    // move the selection, and away from it the crosshair that a new one would begin.
    const std::pair<QPointF, OverlayCursor> cases[] = {
        {{100, 680}, OverlayCursor::resizeNorthWestSouthEast},
        {{500, 980}, OverlayCursor::resizeNorthWestSouthEast},
        {{500, 680}, OverlayCursor::resizeNorthEastSouthWest},
        {{300, 680}, OverlayCursor::resizeUpDown},
        {{100, 830}, OverlayCursor::resizeLeftRight},
        {{300, 830}, OverlayCursor::openHand},
        {{900, 180}, OverlayCursor::crosshair},
    };
    for (const auto& [point, cursor] : cases) {
        model.move(point);
        EXPECT_EQ(model.cursor(), cursor) << point.x() << "," << point.y();
    }
}

TEST(CaptureSelectionModel, RedrawCoversBothRectanglesGrownBySixteen)
{
    // Together the rectangles span 100 to 180 across and 100 to 170 down. Sixteen more on each
    // side gives 84 to 196 and 84 to 186, hence 112 x 102.
    EXPECT_EQ(CaptureSelectionModel::redrawRect(QRectF(100, 100, 50, 50), QRectF(120, 110, 60, 60)),
              QRectF(84, 84, 112, 102));
    // If either rectangle is missing there is no common area to name, and the result is empty.
    EXPECT_FALSE(CaptureSelectionModel::redrawRect(std::nullopt, QRectF(0, 0, 10, 10)));
    EXPECT_FALSE(CaptureSelectionModel::redrawRect(QRectF(0, 0, 10, 10), std::nullopt));
}

TEST(CaptureSelectionModel, ADragRedrawsTheEdgesAndWhatChangedSidesButNotTheCommonInside)
{
    const auto covered = [](const std::vector<QRectF>& areas, QPointF point) {
        return std::any_of(areas.begin(), areas.end(), [point](const QRectF& area) { return containsHalfOpen(area, point); });
    };
    struct Case
    {
        const char* name;
        QRectF old;
        QRectF current;
        std::vector<QPointF> redrawn;
        std::vector<QPointF> kept;
    };
    // In the first case the right edge goes from 500 to 530 and the top from 100 to 80. The points
    // to redraw lie in the strips gained, close to old and new edges, and near the unchanged
    // bottom edge. Those to keep lie well inside both rectangles, such as (480, 120), 20 points
    // from the old edges, or outside both. The upside-down rectangle is the first one's old
    // selection written with negative sides, so the same points must hold.
    const Case cases[] = {
        {"a corner dragged out",
         QRectF(100, 100, 400, 300), QRectF(100, 80, 430, 320),
         {{90, 410}, {515, 250}, {300, 90}, {529, 81}, {300, 99}, {499, 101}, {300, 390}},
         {{300, 250}, {480, 120}, {200, 370}, {560, 250}}},
        {"dragged back in", QRectF(100, 80, 430, 320), QRectF(100, 100, 400, 300),
         {{515, 250}, {300, 90}}, {{300, 250}}},
        {"moved far away: both wholly", QRectF(0, 400, 100, 100), QRectF(500, -100, 100, 100),
         {{50, 450}, {550, -50}}, {{300, 200}}},
        {"drawn upside down", QRectF(500, 400, -400, -300), QRectF(100, 80, 430, 320),
         {{515, 250}}, {{300, 250}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::vector<QRectF>> areas = CaptureSelectionModel::redrawAreas(c.old, c.current);
        ASSERT_TRUE(areas);
        // The separate areas must stay within the single rectangle that covers both selections. It
        // is given the normalized forms, since a drag can produce negative sides.
        const QRectF bound = *CaptureSelectionModel::redrawRect(c.old.normalized(), c.current.normalized());
        for (const QRectF& area : *areas)
            EXPECT_TRUE(bound.contains(area)) << area.left() << "," << area.top();
        for (const QPointF& point : c.redrawn)
            EXPECT_TRUE(covered(*areas, point)) << point.x() << "," << point.y();
        for (const QPointF& point : c.kept)
            EXPECT_FALSE(covered(*areas, point)) << point.x() << "," << point.y();
    }
    EXPECT_FALSE(CaptureSelectionModel::redrawAreas(std::nullopt, QRectF(0, 0, 10, 10)));
    EXPECT_FALSE(CaptureSelectionModel::redrawAreas(QRectF(0, 0, 10, 10), std::nullopt));
}

// What the overlay paints for a selection, into `image` within `clip`.
void paintSelection(QImage& image, const QRectF& selection, const QRegion& clip)
{
    QPainter painter(&image);
    // Everything outside the clip keeps its previous pixels, which is what lets a missed area show
    // up as a stale one.
    painter.setClipRegion(clip);
    // The mask only dims what is beneath it. Without a fresh white ground a second painting would
    // darken the same pixels twice.
    painter.fillRect(image.rect(), Qt::white);
    CaptureOverlayStyle::drawMask(painter, QRectF(0, 0, image.width(), image.height()), selection);
    CaptureOverlayStyle::drawCornerHandles(painter, selection);
    CaptureOverlayStyle::drawEdgeHandles(painter, selection);
}

TEST(CaptureSelectionModel, RepaintingOnlyTheRedrawAreasLeavesNoMarkOfTheOldSelection)
{
    // Among them the empty selection a press makes, whose corner arms reach 16 points past it on every side.
    const struct
    {
        const char* name;
        QRectF old;
        QRectF current;
    } cases[] = {
        {"the first step of a drag", QRectF(200, 170, 0, 0), QRectF(200, 170, 180, 120)},
        {"a drag towards the top left", QRectF(200, 170, 0, 0), QRectF(200, 170, -90, -60)},
        {"a thin selection widened", QRectF(120, 130, 4, 90), QRectF(120, 130, 150, 90)},
        {"a large selection shrunk to a sliver", QRectF(60, 80, 260, 200), QRectF(60, 80, 6, 200)},
        {"a large selection moved", QRectF(60, 130, 200, 150), QRectF(90, 100, 200, 150)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage incremental(400, 320, QImage::Format_ARGB32_Premultiplied);
        // The old selection is painted in full first; painting the new one over it, limited to the
        // redraw areas, then repeats what a partial update does on the screen.
        paintSelection(incremental, c.old, QRegion(incremental.rect()));
        const std::optional<std::vector<QRectF>> areas = CaptureSelectionModel::redrawAreas(c.old, c.current);
        ASSERT_TRUE(areas);
        // A region holds whole pixels, so each area is widened outward to them and no partly
        // covered pixel is missed.
        QRegion redrawn;
        for (const QRectF& area : *areas)
            redrawn += area.toAlignedRect();
        paintSelection(incremental, c.current, redrawn);
        // A new image has undefined pixels. The unclipped painting fills them all, so this picture
        // is what a full redraw gives.
        QImage whole(incremental.size(), incremental.format());
        paintSelection(whole, c.current, QRegion(whole.rect()));
        int stale = 0;
        QPoint first;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                // The counter goes up only for pixels that differ, and the position is noted just
                // for the first of them.
                if (incremental.pixel(x, y) != whole.pixel(x, y) && stale++ == 0)
                    first = QPoint(x, y);
            }
        }
        EXPECT_EQ(stale, 0) << "first stale pixel at " << first.x() << "," << first.y();
    }
}

TEST(CaptureSelectionModel, ReportsEverySelectionChangeWithTheOldValue)
{
    CaptureSelectionModel model(1920, 1080, freeformRequest(24));
    NotingHost host;
    model.setHost(&host);
    // A reference, so the reports made during the gesture below appear in it.
    const std::vector<std::optional<QRectF>>& olds = host.olds;
    model.press({10, 1070});
    model.drag({15, 1065});
    model.release({15, 1065});  // a short drag still gives the minimum
    // One report for each of the three calls. The press replaces no selection with an empty one,
    // and the drag grows that to the minimum, upwards from 1070 to 1046. The release is reported
    // as well, although the rectangle stays the same, which is why the last old value equals the
    // final selection.
    ASSERT_EQ(olds.size(), 3u);
    EXPECT_FALSE(olds[0]);
    EXPECT_EQ(olds[1], QRectF(10, 1070, 0, 0));
    EXPECT_EQ(olds[2], QRectF(10, 1046, 24, 24));
    EXPECT_EQ(model.selection(), QRectF(10, 1046, 24, 24));
}
