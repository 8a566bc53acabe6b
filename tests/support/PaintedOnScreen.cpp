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
        const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = window.mapToGlobal(QPoint(0, 0));
        const QImage shown = window.screen()
                                 ->grabWindow(0, origin.x(), origin.y(), window.width(), window.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        return shown == painted;
    }, timeoutMs);
}
