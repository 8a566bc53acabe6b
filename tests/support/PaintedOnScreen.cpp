/*
 * Polls until a window's own rendering and the screen's pixels at the same place are identical,
 * comparing just the part the screen can show.
 */
#include "support/PaintedOnScreen.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

bool waitUntilPaintedOnScreen(QWidget& window, int timeoutMs)
{
    return QTest::qWaitFor([&] {
        if (!window.isVisible() || !window.screen())
            return false;
        // Only the part of the window that lies on the screen can be read back.
        const QRect onScreen = QRect(window.mapToGlobal(QPoint(0, 0)), window.size()) & window.screen()->geometry();
        if (onScreen.isEmpty())
            return false;
        // Back in window coordinates: a 300 px wide window at x = -20 is on screen from 0 to 279,
        // its own 20 to 299.
        const QRect part = onScreen.translated(-window.mapToGlobal(QPoint(0, 0)));
        const QImage painted = window.grab(part).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage shown = window.screen()
                                 ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        return shown == painted;
    }, timeoutMs);
}
