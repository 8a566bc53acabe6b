#include "History/PinPlacement.h"

#include <gtest/gtest.h>

namespace {

StoredPin pin(const QString& id)
{
    return StoredPin {id, 0, 0, 100, 100, 0};
}

TEST(PinPlacementTest, ClampKeepsFittingFramesAndPushesOthersInside)
{
    const QRectF visible {0, 0, 1440, 875};
    struct Case { QRectF frame; QRectF expected; };
    const Case cases[] = {
        {{100, 100, 500, 400}, {100, 100, 500, 400}},    // fits: unchanged
        {{-100, 50, 500, 400}, {0, 50, 500, 400}},       // sticks out on the left
        {{1200, 700, 500, 400}, {940, 475, 500, 400}},   // sticks out at the top right
        {{300, 50, 2000, 400}, {0, 50, 1440, 400}},      // wider than the screen: cut and put at the left edge
        {{300, -50, 500, 1000}, {300, 0, 500, 875}},     // taller than the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinPlacement::clamp(c.frame, visible), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST(PinPlacementTest, AppendBoundedEvictsTheOldest)
{
    QList<StoredPin> queue;
    for (int i = 0; i < 10; ++i)
        queue.append(pin(QString::number(i)));
    const PinPlacement::Bounded full = PinPlacement::appendBounded(queue, pin("new"), 10);
    ASSERT_EQ(full.queue.size(), 10);
    EXPECT_EQ(full.queue.first().id, "1");
    EXPECT_EQ(full.queue.last().id, "new");
    ASSERT_EQ(full.evicted.size(), 1);
    EXPECT_EQ(full.evicted.first().id, "0");

    // A queue read with more than the cap is trimmed to the most recent at the next append.
    queue.append(pin("10"));
    queue.append(pin("11"));
    const PinPlacement::Bounded over = PinPlacement::appendBounded(queue, pin("new"), 10);
    EXPECT_EQ(over.queue.size(), 10);
    EXPECT_EQ(over.evicted.size(), 3);
    EXPECT_EQ(over.evicted.last().id, "2");

    EXPECT_TRUE(PinPlacement::appendBounded({}, pin("a"), 10).evicted.isEmpty());
}

TEST(PinPlacementTest, InitialWindowSizeAndMinimum)
{
    struct Case { QSizeF image; QSizeF available; QSizeF expected; };
    const Case cases[] = {
        {{3000, 2000}, {1440, 875}, {813.75, 542.5}},
        {{100, 50}, {1440, 875}, {160, 90}},
        {{1, 1}, {1440, 875}, {160, 90}},
        {{400, 300}, {1440, 875}, {400, 300}},     // fits at full size
        {{10000, 10}, {1440, 875}, {892.8, 90}},   // too wide: scaled, then the height minimum
    };
    for (const Case& c : cases) {
        const QSizeF size = PinPlacement::initialWindowSize(c.image, c.available);
        EXPECT_DOUBLE_EQ(size.width(), c.expected.width()) << c.image.width() << "x" << c.image.height();
        EXPECT_DOUBLE_EQ(size.height(), c.expected.height()) << c.image.width() << "x" << c.image.height();
    }
    EXPECT_EQ(PinPlacement::minimumContentSize({100, 50}), QSizeF(240, 120));
    EXPECT_EQ(PinPlacement::minimumContentSize({3000, 2000}), QSizeF(180, 120));
}

TEST(PinPlacementTest, StoredFramesGoToTheirScreenElseCentredOnTheFallback)
{
    const std::vector<PinPlacement::Screen> screens {{1u, {0, 0, 1920, 1050}}, {2u, {1920, 0, 1920, 1080}}};
    const QRectF fallback {0, 0, 1920, 1050};
    // On its screen: clamped into it.
    EXPECT_EQ(PinPlacement::placeStoredFrame({3700, 100, 400, 300}, 2, screens, fallback), QRectF(3440, 100, 400, 300));
    // Its screen is gone: centred on the fallback at most at its stored size.
    EXPECT_EQ(PinPlacement::placeStoredFrame({5000, 100, 400, 300}, 9, screens, fallback), QRectF(760, 375, 400, 300));
    EXPECT_EQ(PinPlacement::placeStoredFrame({0, 0, 3000, 2000}, 9, screens, fallback), QRectF(0, 0, 1920, 1050));
    // No screens at all.
    EXPECT_EQ(PinPlacement::placeStoredFrame({10, 10, 400, 300}, 1, {}, PinPlacement::noScreenFrame), QRectF(250, 200, 400, 300));
}

}  // namespace
