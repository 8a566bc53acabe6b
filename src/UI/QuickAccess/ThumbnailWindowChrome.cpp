/*
 * Takes a thumbnail panel away by fading its opacity, and runs a caller's callback one event loop
 * turn later; both tie the pending work to the window, so deleting the window early cancels it.
 */
#include "UI/QuickAccess/ThumbnailWindowChrome.h"

#include "UI/QuickAccess/ThumbnailWindow.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

namespace ThumbnailWindowChrome {

void fadeOut(ThumbnailWindow* window)
{
    auto* fade = new QPropertyAnimation(window, "windowOpacity", window);
    fade->setDuration(fadeMilliseconds);
    fade->setStartValue(window->windowOpacity());
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, window, [window] {
        window->hide();
        // Not deleted at once: the animation whose signal is running here is a child of the
        // window.
        window->deleteLater();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void restabilize(ThumbnailWindow* window, std::function<bool(ThumbnailWindow*)> isStillPresented,
                 std::function<void(ThumbnailWindow*)> onFront)
{
    QPointer<ThumbnailWindow> guard = window;
    QTimer::singleShot(0, window, [guard, isStillPresented = std::move(isStillPresented), onFront = std::move(onFront)] {
        if (guard && isStillPresented(guard.data()))
            onFront(guard.data());
    });
}

}  // namespace ThumbnailWindowChrome
