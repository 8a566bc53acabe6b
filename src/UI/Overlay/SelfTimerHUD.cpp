/*
 * Counts down in a floating panel and hands the outcome to a waiting coroutine. run() keeps a copy
 * of the result, lets show() build the panel, the Escape watchers and the timer, then suspends.
 * Running out gives true; a click, Escape or destruction gives false. These endings all go through
 * finish(), which acts only the first time.
 */
#include "UI/Overlay/SelfTimerHUD.h"

#include "UI/WindowPlacement.h"

#include "Capture/Overlay/SelfTimerPlacement.h"
#include "Capture/Screens.h"
#include "Platform/GlobalEscapeMonitor.h"
#include "Platform/PlatformBackend.h"
#include "UI/Overlay/SelfTimerView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegion>
#include <QPainterPath>

namespace {

// The panel placed against the selection's monitor.
QRect panelGeometry(const CaptureSelection& selection)
{
    const QRectF frame = SelfTimerPlacement::panelFrame(selection.frame, selection.screen.visibleFrame);
    // The casts cut fractions toward zero: a left edge of 100.7 becomes 100, and one of -10.7
    // becomes -10.
    return QRect(int(frame.left()), int(frame.top()), int(frame.width()), int(frame.height()));
}

}  // namespace

SelfTimerHUD::SelfTimerHUD(PlatformBackend& platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
{
    m_countdown.setInterval(1000);
    // Qt's default coarse timer may be off by 5 percent, here 50 ms a tick.
    m_countdown.setTimerType(Qt::PreciseTimer);
    connect(&m_countdown, &QTimer::timeout, this, &SelfTimerHUD::tick);
}

SelfTimerHUD::~SelfTimerHUD()
{
    // Nobody may be left waiting on a countdown that can no longer end.
    finish(false);
}

QCoro::Task<bool> SelfTimerHUD::run(int seconds, CaptureSelection selection)
{
    // The shared state outlives this object, so a HUD destroyed mid-countdown still resumes the caller.
    const OneShotResult<bool> result = m_result;
    show(seconds, selection);
    co_return co_await result;
}

void SelfTimerHUD::show(int seconds, const CaptureSelection& selection)
{
    cleanup();
    m_remaining = SelfTimerPlacement::clampedSeconds(seconds);

    // The panel takes no keyboard focus, so Escape may go to another program; hence the global
    // monitor next to the application's event filter.
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                            | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
    window->setObjectName(QStringLiteral("selfTimerWindow"));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    WindowPlacement(m_platform).placeFloating(window, panelGeometry(selection));
    // Shaped to its rounded corners so it looks right without a compositor too.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, window->width(), window->height()), 16, 16);
    window->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    m_view = new SelfTimerView(window);
    m_view->setGeometry(window->rect());
    QPointer<SelfTimerHUD> self(this);
    connect(m_view, &SelfTimerView::cancelRequested, this, [this] { finish(false); });
    m_view->setRemainingSeconds(m_remaining);
    m_window = window;
    window->show();
    window->raise();

    m_globalEscape = m_platform.createGlobalEscapeMonitor();
    connect(m_globalEscape.get(), &GlobalEscapeMonitor::escapePressed, this, [self] {
        // finish() destroys the monitor, which must not happen while it is still emitting this
        // signal, so the call is queued. It is queued on the application, not on the HUD, so
        // `self` has to be checked when it runs.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
            if (self)
                self->finish(false);
        }, Qt::QueuedConnection);
    });
    QCoreApplication::instance()->installEventFilter(this);
    m_localEscapeInstalled = true;
    m_countdown.start();
}

bool SelfTimerHUD::isWatchingGlobalEscape() const
{
    return m_globalEscape && m_globalEscape->isActive();
}

void SelfTimerHUD::tick()
{
    // Starting from 3, the panel shows 3, 2 and 1 for a second each; the third tick reaches 0 and
    // finishes without drawing it.
    --m_remaining;
    if (m_remaining <= 0) {
        finish(true);
        return;
    }
    if (m_view)
        m_view->setRemainingSeconds(m_remaining);
}

bool SelfTimerHUD::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && !m_result.isDelivered()) {
        finish(false);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SelfTimerHUD::finish(bool completed)
{
    if (m_result.isDelivered())
        return;
    // The panel is hidden before the result goes out, since the caller may go on as soon as it is
    // delivered.
    cleanup();
    m_result.deliver(completed);
}

void SelfTimerHUD::cleanup()
{
    m_countdown.stop();
    m_globalEscape.reset();
    if (m_localEscapeInstalled) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_localEscapeInstalled = false;
    }
    if (m_window) {
        m_window->hide();
        // A cancelling click arrives from inside the view's own mouse handler, so the window may
        // only be deleted later.
        m_window->deleteLater();
    }
    m_window = nullptr;
    m_view = nullptr;
}
