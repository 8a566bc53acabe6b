/*
 * Fits a window in two stages: place() sizes and centres it from an estimated or known frame, and
 * keepInside() corrects it against the real frame later. The event filter drives the second stage:
 * a show arms it, the first expose runs it, and moves or resizes that follow a correction queue it
 * again. A change of work area runs it directly. Two counters bound this feedback: m_fitsLeft
 * limits the corrections and m_checksAfterFit limits how many events are looked at after one.
 */
#include "UI/WorkAreaKeeper.h"

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {
// Corrections allowed per show or work area change; the count is refilled by those two events and
// by nothing else here.
constexpr int fitsPerChange = 3;
}

WorkAreaKeeper::WorkAreaKeeper(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

// The margins are the gaps between the content's rectangle and the frame's on each side. They are
// all zero while no frame is known, and the estimate then reserves at least 32 pixels at the top,
// so a fit made before the window is framed still leaves room for a title bar.
QMargins WorkAreaKeeper::frameMargins() const
{
    const QRect inner = m_window->geometry();
    const QRect outer = m_window->frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (!frame.isNull())
        return frame;
    return QMargins(4, std::max(32, m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8), 4, 4);
}

// Keeps the uncut minimum in m_minimumSize, because keepInside() derives the minimum anew from it
// for each work area; starting from an already reduced one, it could not grow back on a larger
// area.
void WorkAreaKeeper::place(const QSize& contentSize, const QSize& minimumSize)
{
    m_minimumSize = minimumSize;
    QScreen* screen = m_window->screen();
    if (!screen) {
        m_window->setMinimumSize(minimumSize);
        m_window->resize(contentSize);
        return;
    }
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameMargins();
    // What is left for the content once the frame is taken off. With a work area of 1920x1040 and
    // margins of 4, 32, 4, 4 this is 1912x1004, and content of 800x600 puts the frame's corner 556
    // right of and 202 below the area's corner.
    const QSize room = available.size().shrunkBy(frame);
    const QSize size = contentSize.boundedTo(room);
    // Lowered before the resize, since Qt does not let a widget be resized below its minimum.
    m_window->setMinimumSize(minimumSize.boundedTo(room));
    m_window->resize(size);
    // A top-level window's position is its frame's.
    m_window->move(available.left() + (room.width() - size.width()) / 2,
                   available.top() + (room.height() - size.height()) / 2);
}

QRect WorkAreaKeeper::keptInside(const QRect& frame, const QRect& available)
{
    if (available.contains(frame) || available.isEmpty())
        return frame;
    const QSize size = frame.size().boundedTo(available.size());
    // The size was bounded first, so the upper limit is not below the lower one, as std::clamp
    // requires. A frame 600 wide at x 1500 in an area from 0 to 1920 goes to 1320. The limit is
    // built from left and width because QRect::right() is one less than their sum.
    const int x = std::clamp(frame.left(), available.left(), available.left() + available.width() - size.width());
    const int y = std::clamp(frame.top(), available.top(), available.top() + available.height() - size.height());
    return QRect(QPoint(x, y), size);
}

// May be called at any time and as often as needed: a window that is hidden, maximized, full
// screen or already inside is left alone and uses up none of the allowed corrections.
void WorkAreaKeeper::keepInside()
{
    QScreen* screen = m_window->screen();
    if (!screen || !m_window->isVisible() || m_window->isMaximized() || m_window->isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    const QRect kept = keptInside(frame, available);
    if (kept == frame || m_fitsLeft == 0)
        return;
    --m_fitsLeft;
    // Our own change comes back as a move and a resize, and whatever the window manager makes of it after those.
    m_checksAfterFit = 4;
    const QMargins margins = frameMargins();
    // resize() takes the content's size while move() takes the frame's corner, so the margins come
    // off the size only.
    const QSize content = kept.size().shrunkBy(margins);
    m_window->setMinimumSize(m_minimumSize.boundedTo(available.size().shrunkBy(margins)));
    m_window->resize(content);
    m_window->move(kept.topLeft());
}

void WorkAreaKeeper::watchScreen(QScreen* screen)
{
    // Drops the previous screen's connection first, so only the current screen's work area
    // triggers a fit; with a null screen none does.
    disconnect(m_workAreaChanges);
    if (screen)
        m_workAreaChanges = connect(screen, &QScreen::availableGeometryChanged, this, [this] {
            m_fitsLeft = fitsPerChange;
            keepInside();
        });
}

bool WorkAreaKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        // Sent once the native window exists and before it is mapped; it comes on screen, framed, with its first
        // expose.
        m_shownSinceFit = true;
        m_fitsLeft = fitsPerChange;
        // The native window can differ from the one at the last show, so the filter and the screen
        // connection move to the new handle. For an unchanged handle this is skipped, which keeps
        // screenChanged from being connected twice.
        if (m_window->windowHandle() != m_handle) {
            if (m_handle) {
                m_handle->removeEventFilter(this);
                disconnect(m_handle, nullptr, this, nullptr);
            }
            m_handle = m_window->windowHandle();
            if (m_handle) {
                m_handle->installEventFilter(this);
                connect(m_handle, &QWindow::screenChanged, this, &WorkAreaKeeper::watchScreen);
            }
        }
        watchScreen(m_window->screen());
    } else if (watched == m_handle && event->type() == QEvent::Expose && m_shownSinceFit && m_handle->isExposed()) {
        // Cleared so that later exposes, such as those after the window was covered, do not fit it
        // again until the next show.
        m_shownSinceFit = false;
        keepInside();
    } else if (watched == m_handle && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
               && m_checksAfterFit > 0) {
        --m_checksAfterFit;
        // Once Qt has taken in the new geometry and the frame around it.
        QMetaObject::invokeMethod(this, &WorkAreaKeeper::keepInside, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
