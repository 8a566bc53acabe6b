#include "UI/WindowInFront.h"

#include "Platform/PlatformBackend.h"

#include <QWidget>

void WindowInFront::bring(QWidget* window, PlatformBackend& platform)
{
    const bool minimized = window->windowState() & Qt::WindowMinimized;
    // Maximized or full-screen states stay as they were.
    if (minimized)
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    // Leaving the minimized state maps the window again, which brings it back only where the window manager had
    // unmapped it: mutter keeps a minimized window mapped, and there only an activation request restores it.
    if (minimized)
        platform.requestWindowActivation(window->winId());
}
