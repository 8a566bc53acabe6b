#include "Annotation/Background/AnnotationBackdrop.h"
#include "UI/AnnotationCanvasBackdropView.h"
#include "support/OverlayX11Session.h"
#include "support/PaintedOnScreen.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A plain white canvas of a fixed size.
QWidget* whiteCanvas(int width, int height)
{
    auto* canvas = new QWidget;
    canvas->setFixedSize(width, height);
    canvas->setAutoFillBackground(true);
    QPalette palette = canvas->palette();
    palette.setColor(QPalette::Window, Qt::white);
    canvas->setPalette(palette);
    return canvas;
}

// The window as the screen shows it, once the screen shows what the window paints.
QImage screenshotOf(QWidget& widget)
{
    EXPECT_TRUE(waitUntilPaintedOnScreen(widget));
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return widget.screen()->grabWindow(0, origin.x(), origin.y(), widget.width(), widget.height()).toImage();
}

}  // namespace

TEST(AnnotationCanvasBackdropViewX11Test, DrawsTheDottedSurfaceAndTheCanvasShadowInAWindow)
{
    AnnotationCanvasBackdropView backdrop;
    QPalette light = backdrop.palette();
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    backdrop.setPalette(light);
    auto* scroll = new QScrollArea;
    QWidget* canvas = whiteCanvas(160, 100);
    scroll->setWidget(canvas);
    scroll->setAlignment(Qt::AlignCenter);
    backdrop.attach(scroll, canvas);
    backdrop.resize(400, 300);
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop, 15000));

    const auto canvasRect = backdrop.currentCanvasRect();
    ASSERT_TRUE(canvasRect);
    EXPECT_EQ(canvasRect->width(), 160);
    const QImage shot = screenshotOf(backdrop);
    ASSERT_FALSE(shot.isNull());
    const QRgb base = AnnotationBackdrop::baseColor(false).rgb();
    // Away from the canvas: the base colour between dots, the dot colour on the grid points.
    EXPECT_EQ(shot.pixel(8, 8), base);
    EXPECT_NE(shot.pixel(16, 16), base);
    // The canvas shows, and its shadow falls below it more than above it.
    const int midX = static_cast<int>(canvasRect->center().x());
    EXPECT_EQ(shot.pixel(midX, static_cast<int>(canvasRect->center().y())), qRgb(255, 255, 255));
    const int betweenDots = midX / 16 * 16 + 8;
    const int below = static_cast<int>(canvasRect->bottom()) + 4;
    const int above = static_cast<int>(canvasRect->top()) - 5;
    EXPECT_LT(qGray(shot.pixel(betweenDots, below)), qGray(shot.pixel(betweenDots, above)));
    OverlayX11Session::saveScreenshot(QStringLiteral("annotation-backdrop"));
}
