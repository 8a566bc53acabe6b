/*
 * Suspends a coroutine until a window's exposure is decided or time runs out. untilExposed()
 * answers at once if it can; otherwise a waiter filters the window's events and emits settled() to
 * resume it.
 */
#include "UI/ExposureWait.h"

#include <QCoroSignal>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

ExposureWait::ExposureWait(QWindow* window)
    : m_window(window)
{
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this] { settleIfDecided(); });
}

QCoro::Task<bool> ExposureWait::untilExposed(QWidget* widget, std::chrono::milliseconds bound)
{
    QWindow* window = widget ? widget->windowHandle() : nullptr;
    if (!window || !widget->isVisible())
        co_return false;
    if (window->isExposed())
        co_return true;
    const std::unique_ptr<ExposureWait> wait(new ExposureWait(window));
    QTimer::singleShot(bound, wait.get(), [watch = wait.get()] {
        watch->m_settled = true;
        emit watch->settled();
    });
    co_await qCoro(wait.get(), &ExposureWait::settled);
    co_return wait->m_window && wait->m_window->isExposed();
}

bool ExposureWait::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the window handles the event, so the check waits for the next turn of
    // the event loop.
    if (watched == m_window && (event->type() == QEvent::Expose || event->type() == QEvent::Hide))
        QTimer::singleShot(0, this, [this] { settleIfDecided(); });
    return QObject::eventFilter(watched, event);
}

void ExposureWait::settleIfDecided()
{
    if (m_settled)
        return;
    // Visible but unexposed is the one undecided state; a destroyed window has already cleared
    // m_window.
    if (m_window && m_window->isVisible() && !m_window->isExposed())
        return;
    m_settled = true;
    emit settled();
}
