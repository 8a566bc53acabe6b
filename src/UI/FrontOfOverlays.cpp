#include "UI/FrontOfOverlays.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// A window the focus may pass to without the person turning away from ours: a menu or a drop-down list, a
// tooltip, one of our overlays or another window kept above others (a dialog of the window itself).
bool passesOverOthers(const QWindow* window)
{
    const Qt::WindowType type = window->type();
    return type == Qt::Popup || type == Qt::ToolTip || (window->flags() & Qt::WindowStaysOnTopHint);
}

}  // namespace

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

void FrontOfOverlays::showAgain(QWidget* window)
{
    auto* keeper = window->findChild<FrontOfOverlays*>(QString(), Qt::FindDirectChildrenOnly);
    if (keeper)
        keeper->m_showingAgain = true;
    window->show();
    if (keeper)
        keeper->m_showingAgain = false;
}

bool FrontOfOverlays::eventFilter(QObject* watched, QEvent* event)
{
    // Once the window manager has taken the window on: a window it did not give the focus to is stacked below
    // the focused one.
    if (watched == m_window && event->type() == QEvent::Show && !m_showingAgain)
        QTimer::singleShot(0, this, &FrontOfOverlays::bringToFront);
    return QObject::eventFilter(watched, event);
}

void FrontOfOverlays::bringToFront()
{
    if (!m_window->isVisible())
        return;
    setAboveOthers(true);
    m_window->raise();
    m_window->activateWindow();
}

bool FrontOfOverlays::blocksTheApplication() const
{
    return m_window->windowModality() == Qt::ApplicationModal && QApplication::activeModalWidget() == m_window;
}

void FrontOfOverlays::focusMoved(QWindow* focused)
{
    if (!m_window->isVisible())
        return;
    QWindow* own = m_window->windowHandle();
    if (focused && focused == own) {
        setAboveOthers(true);
        return;
    }
    // Another window of ours took the focus while this one blocks it: the window manager has raised it too.
    if (blocksTheApplication()) {
        if (focused)
            bringToFront();
        return;
    }
    // The focus went to another program (no window of ours has it, and no menu of ours is open) or to an
    // ordinary window of ours: the person turned to it.
    if (focused ? !passesOverOthers(focused) : !QApplication::activePopupWidget())
        setAboveOthers(false);
}

void FrontOfOverlays::setAboveOthers(bool above)
{
    QWindow* own = m_window->windowHandle();
    if (!own || own->flags().testFlag(Qt::WindowStaysOnTopHint) == above)
        return;
    // Only the native window's state changes: the widget's setWindowFlags() would hide and re-create it. The
    // window manager keeps a window that leaves the upper layer just under the focused one.
    Qt::WindowFlags flags = m_window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, above);
    m_window->overrideWindowFlags(flags);
    own->setFlags(flags);
}
