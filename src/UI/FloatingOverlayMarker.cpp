#include "UI/FloatingOverlayMarker.h"

#include "Platform/PlatformBackend.h"
#include "UI/FloatingWindowOutline.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FloatingOverlayMarker::FloatingOverlayMarker(QWidget* window, PlatformBackend* platform)
    : QObject(window)
    , m_window(window)
    , m_platform(platform)
{
    window->installEventFilter(this);
}

void FloatingOverlayMarker::watch(QWidget* window, PlatformBackend* platform)
{
    if (platform)
        new FloatingOverlayMarker(window, platform);
}

bool FloatingOverlayMarker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        // Once the window manager has taken the window on (it ignores requests about windows it does not
        // manage yet), and once more in case it was slow to.
        QTimer::singleShot(0, this, &FloatingOverlayMarker::mark);
        QTimer::singleShot(300, this, &FloatingOverlayMarker::mark);
    }
    return QObject::eventFilter(watched, event);
}

void FloatingOverlayMarker::mark()
{
    if (!m_window->isVisible())
        return;
    m_platform->markFloatingOverlay(m_window->winId());
    if (FloatingWindowOutline* outline = FloatingWindowOutline::of(m_window))
        outline->setVisible(!m_platform->isCompositing());
}
