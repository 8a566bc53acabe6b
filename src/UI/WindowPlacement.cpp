#include "UI/WindowPlacement.h"

#include "Platform/PlatformBackend.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QWidget>

WindowPlacement::WindowPlacement(const PlatformBackend& platform)
    : m_compositorPlacesWindows(!platform.placesOwnWindows())
    , m_fullScreenHidesOthers(platform.hidesWhatLiesUnderFullScreenWindows())
{
}

namespace {

QScreen* screenOf(const QRect& rootGeometry)
{
    QScreen* target = QGuiApplication::screenAt(rootGeometry.center());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry() == rootGeometry)
            target = screen;
    }
    return target;
}

}  // namespace

void WindowPlacement::coverMonitor(QWidget* window, const QRect& rootGeometry) const
{
    window->setGeometry(rootGeometry);
    if (!m_compositorPlacesWindows)
        return;
    // A window kept for many showings may have floated over the monitor last time.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QScreen* target = screenOf(rootGeometry))
        window->setScreen(target);
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
}

void WindowPlacement::coverMonitorShowingScreen(QWidget* window, const QRect& rootGeometry) const
{
    if (!m_fullScreenHidesOthers) {
        coverMonitor(window, rootGeometry);
        return;
    }
    window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    if (QScreen* target = screenOf(rootGeometry))
        window->setScreen(target);
    // A size the compositor cannot change floats the window (placeFloating()).
    placeFloating(window, rootGeometry);
}

void WindowPlacement::placeFloating(QWidget* window, const QRect& geometry) const
{
    window->setGeometry(geometry);
    if (m_compositorPlacesWindows)
        window->setFixedSize(geometry.size());
}

void WindowPlacement::attachToAnchor(QWidget* window, QWidget* anchor) const
{
    if (!m_compositorPlacesWindows)
        return;
    // Qt makes a tool tip with a parent window an ungrabbing popup of that window, placed relative to it.
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::ToolTip);
    // There a window's mask only shapes its input: what the mask leaves out would show the window's background
    // (over the captured region, for the scrolling capture's panel) unless the window is translucent.
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->winId();
    anchor->winId();
    window->windowHandle()->setTransientParent(anchor->windowHandle());
}
