#include "UI/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

bool compositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void coverMonitor(QWidget* window, const QRect& rootGeometry)
{
    window->setGeometry(rootGeometry);
    if (!compositorPlacesWindows())
        return;
    QScreen* target = QGuiApplication::screenAt(rootGeometry.center());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry() == rootGeometry)
            target = screen;
    }
    if (target)
        window->setScreen(target);
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
}

void placeFloating(QWidget* window, const QRect& geometry)
{
    window->setGeometry(geometry);
    if (compositorPlacesWindows())
        window->setFixedSize(geometry.size());
}

}  // namespace WindowPlacement
