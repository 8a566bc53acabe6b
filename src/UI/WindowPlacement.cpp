#include "UI/WindowPlacement.h"

#include "Platform/PlatformBackend.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

WindowPlacement::WindowPlacement(const PlatformBackend& platform)
    : m_compositorPlacesWindows(!platform.placesOwnWindows())
{
}

void WindowPlacement::coverMonitor(QWidget* window, const QRect& rootGeometry) const
{
    window->setGeometry(rootGeometry);
    if (!m_compositorPlacesWindows)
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

void WindowPlacement::placeFloating(QWidget* window, const QRect& geometry) const
{
    window->setGeometry(geometry);
    if (m_compositorPlacesWindows)
        window->setFixedSize(geometry.size());
}
