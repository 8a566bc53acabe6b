#include "UI/FrontOfOverlays.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

FrontOfOverlays::FrontOfOverlays(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FrontOfOverlays::focusMoved);
}

void FrontOfOverlays::keep(QWidget* window)
{
    new FrontOfOverlays(window);
}

bool FrontOfOverlays::eventFilter(QObject* watched, QEvent* event)
{
    // Once the window manager has taken the window on: a window it did not give the focus to is stacked below
    // the focused one.
    if (watched == m_window && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &FrontOfOverlays::bringToFront);
    return QObject::eventFilter(watched, event);
}

void FrontOfOverlays::bringToFront()
{
    if (!m_window->isVisible())
        return;
    m_window->raise();
    m_window->activateWindow();
}

void FrontOfOverlays::focusMoved(QWindow* focused)
{
    // Another window of ours took the focus while this one blocks it: the window manager has raised it too.
    if (focused && m_window->isVisible() && m_window->windowModality() == Qt::ApplicationModal
        && QApplication::activeModalWidget() == m_window && focused != m_window->windowHandle())
        bringToFront();
}
