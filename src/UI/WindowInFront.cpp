#include "UI/WindowInFront.h"

#include <QWidget>

void WindowInFront::bring(QWidget* window)
{
    // Maximized or full-screen states stay as they were.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
