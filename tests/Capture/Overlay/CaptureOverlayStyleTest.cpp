#include "Capture/Overlay/CaptureOverlayStyle.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using CaptureOverlayStyle::Handle;

TEST(CaptureOverlayStyle, BorderLiesInsideTheRectangleOnWholePoints)
{
    EXPECT_EQ(CaptureOverlayStyle::borderStrokeRect(QRectF(10, 10, 100, 50), 3), QRectF(11, 11, 98, 48));
    EXPECT_EQ(CaptureOverlayStyle::borderStrokeRect(QRectF(0, 0, 40, 40), 2), QRectF(1, 1, 38, 38));
}

TEST(CaptureOverlayStyle, SizeLabelRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(CaptureOverlayStyle::selectionSizeLabel(QRectF(0, 0, 100.5, 99.4)), QStringLiteral("101 \u00D7 99"));
    EXPECT_EQ(CaptureOverlayStyle::selectionSizeLabel(QRectF(0, 0, 1920, 1080)), QStringLiteral("1920 \u00D7 1080"));
}

TEST(CaptureOverlayStyle, BadgeSitsUnderTheRectangleButNeverBelowTwelvePoints)
{
    // In a view 600 points high: 8 points under the rectangle, centred on it.
    EXPECT_EQ(CaptureOverlayStyle::selectionBadgeRect(QRectF(100, 200, 200, 100), 60, 14, 600), QRectF(161, 308, 78, 24));
    // A rectangle touching the bottom pushes the badge up to 12 points over the bottom, over the rectangle.
    EXPECT_EQ(CaptureOverlayStyle::selectionBadgeRect(QRectF(100, 500, 200, 100), 60, 14, 600).bottom(), 588);
}

TEST(CaptureOverlayStyle, HandleHitAreas)
{
    const QRectF big(100, 100, 400, 300);  // top edge at 100
    struct Case {
        QPointF point;
        std::optional<Handle> expected;
    };
    const Case cases[] = {
        {{300, 100}, Handle::top},
        {{300, 400}, Handle::bottom},
        {{100, 250}, Handle::left},
        {{500, 250}, Handle::right},
        {{95, 95}, Handle::topLeft},        // 6 points outside the corner still grabs it
        {{121, 121}, Handle::topLeft},      // 22 points inside too
        {{499, 399}, Handle::bottomRight},
        {{500, 101}, Handle::topRight},
        {{101, 399}, Handle::bottomLeft},
        {{200, 100}, std::nullopt},         // a side away from its middle is not a handle
        {{300, 250}, std::nullopt},         // inside
        {{93, 93}, std::nullopt},           // 7 outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureOverlayStyle::handle(c.point, big), c.expected) << c.point.x() << "," << c.point.y();

    // On a 20-wide selection the corner squares cover the middle of the top side: corners win.
    const std::optional<Handle> narrowTop = CaptureOverlayStyle::handle({110, 100}, QRectF(100, 100, 20, 300));
    ASSERT_TRUE(narrowTop);
    EXPECT_TRUE(*narrowTop == Handle::topLeft || *narrowTop == Handle::topRight);
}

TEST(CaptureOverlayStyle, EdgePillsAreCentredOnTheSides)
{
    const std::vector<QRectF> pills = CaptureOverlayStyle::edgeHandlePillRects(QRectF(0, 0, 100, 60));
    ASSERT_EQ(pills.size(), 4u);
    EXPECT_EQ(pills[0], QRectF(40, -2, 20, 4));
    EXPECT_EQ(pills[1], QRectF(40, 58, 20, 4));
    EXPECT_EQ(pills[2], QRectF(-2, 20, 4, 20));
    EXPECT_EQ(pills[3], QRectF(98, 20, 4, 20));
}

TEST(CaptureOverlayStyle, MaskDimsOutsideAndLeavesTheHoleClear)
{
    QImage image(100, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The hole spans rows 40..69 of the image.
    CaptureOverlayStyle::drawMask(painter, QRectF(0, 0, 100, 80), QRectF(20.5, 40, 30, 30));
    painter.end();
    EXPECT_EQ(image.pixel(35, 55), qRgb(255, 255, 255));  // inside the hole
    EXPECT_EQ(image.pixel(20, 55), qRgb(255, 255, 255));  // the hole is rounded outward to x = 20
    EXPECT_LT(qRed(image.pixel(5, 5)), 140);              // dimmed by about half
    EXPECT_LT(qRed(image.pixel(35, 75)), 140);            // under the hole
    EXPECT_LT(qRed(image.pixel(35, 20)), 140);            // over it
}
