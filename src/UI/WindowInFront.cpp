#include "UI/WindowInFront.h"

#include <QWidget>

void WindowInFront::bring(QWidget* window)
{
    if (window->windowState() & Qt::WindowMinimized) {
        // Maximized or full-screen states stay as they were.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        // Leaving the minimized state maps the window again, which brings it back only where the window manager
        // had unmapped it: mutter keeps a minimized window mapped, and there nothing happens. Withdrawn and shown
        // anew, it comes back on every window manager.
        window->hide();
    }
    window->show();
    window->raise();
    window->activateWindow();
}
