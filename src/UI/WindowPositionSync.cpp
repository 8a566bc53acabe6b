#include "UI/WindowPositionSync.h"

#include "Platform/PlatformBackend.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

WindowPositionSync::WindowPositionSync(QWidget* window, PlatformBackend* platform)
    : QObject(window)
    , m_window(window)
    , m_platform(platform)
{
    window->installEventFilter(this);
}

void WindowPositionSync::watch(QWidget* window, PlatformBackend* platform)
{
    if (platform)
        new WindowPositionSync(window, platform);
}

bool WindowPositionSync::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        // Sent once the native window exists and before it is mapped; it comes on screen with its first expose.
        m_shownSinceSync = true;
        m_movedSinceShow.reset();
        if (m_window->windowHandle() != m_handle) {
            if (m_handle)
                m_handle->removeEventFilter(this);
            m_handle = m_window->windowHandle();
            if (m_handle)
                m_handle->installEventFilter(this);
        }
    } else if (watched == m_window && event->type() == QEvent::Move && m_shownSinceSync && !event->spontaneous()) {
        // Qt reports the server's notices as spontaneous moves; this one is a move of ours.
        m_movedSinceShow = m_window->pos();
    } else if (watched == m_handle && event->type() == QEvent::Expose && m_shownSinceSync && m_handle->isExposed()) {
        m_shownSinceSync = false;
        sync();
    }
    return QObject::eventFilter(watched, event);
}

void WindowPositionSync::sync()
{
    if (const std::optional<QPoint> ours = std::exchange(m_movedSinceShow, std::nullopt)) {
        // Asked again where a notice since has put Qt's idea elsewhere; where Qt agrees, the move is on its way.
        if (m_window->pos() != *ours)
            m_window->move(*ours);
        return;
    }
    const std::optional<QPoint> actual = m_platform->windowPosition(m_window->winId());
    const QPoint believed = m_window->geometry().topLeft();
    if (actual && *actual != believed)
        m_window->move(m_window->pos() + (*actual - believed));  // pos() is the frame's, if it has one
}
