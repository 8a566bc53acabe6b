/*
 * Paints the annotation overlay onto a small white in-memory image and judges the result by its
 * pixels, so no window is needed. Each test passes a drawing callback to one helper, which owns
 * the image and painter and gives the finished picture back. The picture is then either reduced to
 * a count of accent-coloured pixels or probed at chosen points. Counts suffice to tell whether
 * something was drawn and which of two drawings has more ink.
 */
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "UI/Canvas/AnnotationOverlayPainter.h"
#include "support/TestColors.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const QColor overlayAccent(0, 0, 255);

// What the overlay draws on a white 200×200 image at magnification 2.
QImage paintedOverlay(const std::function<void(AnnotationOverlayPainter&)>& draw)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The mapping doubles lengths: a shape 30 units wide covers 60 pixels. Shapes in these tests
    // must therefore stay within 100 units to fit the 200-pixel image.
    AnnotationOverlayPainter overlay(painter, {{0, 0}, 2}, overlayAccent);
    draw(overlay);
    // The painter is ended by hand because its destructor would run only after the return value
    // has been formed.
    painter.end();
    return image;
}

AnnotationInteraction overlayMarquee(const QPointF& from, const QPointF& to)
{
    return AnnotationInteraction::Marquee{from, to, false, {}};
}

// White also has full blue, so the low red value is what tells the accent from the background. A
// pixel blended half and half with white has red near 127 and is not counted, so faint antialiased
// edges add nothing.
int accentPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).blue() > 200 && image.pixelColor(x, y).red() < 100;
    }
    return count;
}

TEST(AnnotationOverlayPainterTest, WhatIsDrawn)
{
    const auto shape = std::make_shared<RectangleAnnotation>(QRectF(20, 20, 30, 30), systemRed, 2, false);
    const auto other = std::make_shared<RectangleAnnotation>(QRectF(60, 20, 20, 20), systemRed, 2, false);
    const auto hidden = std::make_shared<RectangleAnnotation>(QRectF(20, 60, 20, 20), systemRed, 2, false);
    hidden->setHidden(true);
    struct Case
    {
        const char* name;
        std::function<void(AnnotationOverlayPainter&)> draw;
        bool drawsSomething;
    };
    // The second argument of drawSelection names the annotation whose text is being edited, and
    // its outline is left out even though it is selected. The click case moves 1 unit each way,
    // which is 2 pixels here, and must still draw nothing.
    const Case cases[] = {
        {"nothing selected", [](AnnotationOverlayPainter& o) { o.drawSelection({}, std::nullopt); }, false},
        {"a selected shape", [&](AnnotationOverlayPainter& o) { o.drawSelection({shape}, std::nullopt); }, true},
        {"a hidden one", [&](AnnotationOverlayPainter& o) { o.drawSelection({hidden}, std::nullopt); }, false},
        {"the text being typed", [&](AnnotationOverlayPainter& o) { o.drawSelection({shape}, shape->id()); }, false},
        {"a text field", [](AnnotationOverlayPainter& o) { o.drawTextField(QRectF(20, 20, 40, 16), false); }, true},
        {"a marquee", [](AnnotationOverlayPainter& o) { o.drawMarquee(overlayMarquee({10, 10}, {60, 40})); }, true},
        {"a marquee of a click", [](AnnotationOverlayPainter& o) { o.drawMarquee(overlayMarquee({10, 10}, {11, 11})); }, false},
        {"no marquee", [](AnnotationOverlayPainter& o) { o.drawMarquee(AnnotationInteraction()); }, false},
        {"two selected", [&](AnnotationOverlayPainter& o) { o.drawSelection({shape, other}, std::nullopt); }, true},
    };
    for (const Case& test : cases)
        EXPECT_EQ(accentPixels(paintedOverlay(test.draw)) > 0, test.drawsSomething) << test.name;
}

// The outline of the selection lies on the shape's selection bounds, in widget pixels.
TEST(AnnotationOverlayPainterTest, TheOutlineFollowsTheSelectionBounds)
{
    const auto shape = std::make_shared<RectangleAnnotation>(QRectF(20, 20, 30, 30), systemRed, 2, false);
    const QImage image = paintedOverlay([&](AnnotationOverlayPainter& o) { o.drawSelection({shape}, std::nullopt); });
    // The outline's lines run through pixel centres: row y + 0.5 is pixel row y.
    const QRectF outline = AnnotationCanvasMapping{{0, 0}, 2}.pixelAlignedOutline(shape->selectionBounds());
    // A line through pixel centres has a top such as 37.5, so rounding down gives the row it
    // fills, 37.
    const QPoint middleOfTop(int(outline.center().x()), int(std::floor(outline.top())));
    EXPECT_EQ(image.pixelColor(middleOfTop), overlayAccent);
    // Two rows further down must be white again, which shows that the line is thin and the inside
    // is not filled.
    EXPECT_EQ(image.pixelColor(middleOfTop + QPoint(0, 2)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(outline.center().toPoint()), QColor(Qt::white));
}

// Handles show only on a single selection, and on a text field only once it holds text.
TEST(AnnotationOverlayPainterTest, HandlesForOneShapeAndForATextWithContent)
{
    const auto shape = std::make_shared<RectangleAnnotation>(QRectF(20, 20, 30, 30), systemRed, 2, false);
    const auto other = std::make_shared<RectangleAnnotation>(QRectF(60, 60, 20, 20), systemRed, 2, false);
    const auto selection = [](const AnnotationList& selected) {
        return accentPixels(paintedOverlay([&](AnnotationOverlayPainter& o) { o.drawSelection(selected, std::nullopt); }));
    };
    const auto field = [](bool holdsText) {
        return accentPixels(paintedOverlay([&](AnnotationOverlayPainter& o) { o.drawTextField({20, 20, 40, 16}, holdsText); }));
    };
    // The two shapes do not overlap, so drawing each as if it were selected alone would give
    // exactly the sum. A smaller count means the joint selection uses less ink per shape.
    EXPECT_LT(selection({shape, other}), selection({shape}) + selection({other})) << "two selected: dashed, no handles";
    EXPECT_GT(field(true), field(false));
}

}  // namespace
