/*
 * Puts a finished recording's thumbnail window on screen and takes it away again. show() retires
 * the previous window, wires the view's signals to the given actions, slides the new window in and
 * then stores it in m_thumbnailWindow. That guarded pointer decides which window is current:
 * dismiss() clears it before the fade, and work that finishes later compares its own window with
 * it before acting.
 */
#include "UI/Recording/VideoThumbnailPresenter.h"

#include "App/QuickAccessPosition.h"
#include "Capture/Recording/RecordingTimestampText.h"
#include "UI/FloatingOverlayMarker.h"
#include "UI/QuickAccess/ThumbnailWindow.h"
#include "UI/QuickAccess/ThumbnailWindowChrome.h"
#include "UI/Recording/VideoThumbnailView.h"
#include "Utilities/L10n.h"

#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

VideoThumbnailPresenter::VideoThumbnailPresenter(const Screens& screens, PlatformBackend* platform, QObject* parent)
    : QObject(parent)
    , m_screens(screens)
    , m_platform(platform)
{
}

// Deletes the current window at once, without a fade. The pointer may be null, which delete
// accepts.
VideoThumbnailPresenter::~VideoThumbnailPresenter()
{
    delete m_thumbnailWindow.data();
}

void VideoThumbnailPresenter::dismiss()
{
    if (ThumbnailWindow* window = m_thumbnailWindow.data()) {
        // Cleared before the fade and the signal, so a further dismiss(), even from a slot of
        // thumbnailDismissed, finds nothing to do and a window is reported once.
        m_thumbnailWindow.clear();
        ThumbnailWindowChrome::fadeOut(window);
        emit thumbnailDismissed();
    }
}

// Static, with guarded pointers, because the presenter or the window may be gone by the time the
// desktop answers; the shared pointer keeps the actions alive meanwhile. Without actions `taken`
// stays true and the thumbnail is dismissed.
QCoro::Task<> VideoThumbnailPresenter::dismissOnceTaken(QPointer<VideoThumbnailPresenter> self,
                                                        QPointer<ThumbnailWindow> window,
                                                        std::shared_ptr<VideoThumbnailActions> actions,
                                                        QCoro::Task<bool> (VideoThumbnailActions::*action)())
{
    bool taken = true;
    if (actions) {
        QCoro::Task<bool> handing = ((*actions).*action)();
        taken = co_await std::move(handing);
    }
    // If a new recording replaced the thumbnail while Play was still waiting, the current window
    // differs from `window` and the new thumbnail stays.
    if (taken && self && window && self->m_thumbnailWindow == window)
        self->dismiss();
}

void VideoThumbnailPresenter::show(const RecordingResult& result, std::shared_ptr<VideoThumbnailActions> actions)
{
    dismiss();
    // Slot 0 of the bottom-right corner, draggable by its background.
    auto* window = new ThumbnailWindow(m_screens, 0, QuickAccessPosition::bottomRight, true);
    window->setWindowTitle(L10n::tr("Recording"));
    FloatingOverlayMarker::watch(window, m_platform);

    const QPointer<VideoThumbnailPresenter> self(this);
    using Action = void (VideoThumbnailActions::*)();
    // Builds a handler that runs an action and dismisses as soon as the call returns, with no
    // result to wait for. `self` is tested after the action because the action might destroy the
    // presenter.
    const auto dismissAfter = [self, actions](Action action) {
        return [self, actions, action] {
            if (actions)
                ((*actions).*action)();
            if (self)
                self->dismiss();
        };
    };
    const QPointer<ThumbnailWindow> shown(window);
    // Finiteness is tested first because std::max(NaN, 0.0) returns NaN. NaN, infinite and
    // negative durations all become 0.
    const double duration = std::isfinite(result.duration) ? std::max(result.duration, 0.0) : 0.0;
    auto* view = new VideoThumbnailView(result.posterFrame, recordingTimestampText(duration));
    connect(view, &VideoThumbnailView::playRequested, this,
            [self, shown, actions] { dismissOnceTaken(self, shown, actions, &VideoThumbnailActions::play); });
    connect(view, &VideoThumbnailView::editRequested, this, [self, actions] {
        if (self)
            self->dismiss();
        if (actions)
            actions->edit();
    });
    connect(view, &VideoThumbnailView::revealRequested, this,
            [self, shown, actions] { dismissOnceTaken(self, shown, actions, &VideoThumbnailActions::reveal); });
    connect(view, &VideoThumbnailView::saveAsRequested, this, dismissAfter(&VideoThumbnailActions::saveAs));
    connect(view, &VideoThumbnailView::dismissRequested, this, [self] {
        if (self)
            self->dismiss();
    });
    // The movie stutters: say so where the person looks at Stop, and why.
    if (result.droppedManyFrames()) {
        // Rounded to a whole percent, but at least 1, so the notice cannot read 0%. For example,
        // 45 of 600 frames is 7.5, shown as 8.
        const qint64 percent = std::max<qint64>(1, std::llround(100.0 * double(result.droppedVideoFrames)
                                                                / double(result.expectedVideoFrames)));
        view->setNotice(L10n::tr("%1% of frames dropped", {QString::number(percent)}));
        view->setToolTip(L10n::tr("This computer could not keep up with the recording: a smaller area records more smoothly."));
    }
    window->setContentView(view);

    // Slides in from the right, fully opaque.
    const QPoint place = window->pos();
    // Moved to the starting place before it is shown, so the window does not flash at its final
    // place first.
    window->move(place + QPoint(slideDistance, 0));
    window->setWindowOpacity(1.0);
    window->orderFront();
    // A child of the window, so deleting the window in mid-slide also ends the animation.
    auto* slide = new QPropertyAnimation(window, "pos", window);
    slide->setDuration(slideMilliseconds);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(place + QPoint(slideDistance, 0));
    slide->setEndValue(place);
    slide->start(QAbstractAnimation::DeleteWhenStopped);

    m_thumbnailWindow = window;
    // The first function turns false once this window has been dismissed or replaced, or the
    // presenter is gone, so an old window is no longer accepted as the current one.
    ThumbnailWindowChrome::restabilize(
        window, [self](ThumbnailWindow* candidate) { return self && self->m_thumbnailWindow == candidate; },
        [](ThumbnailWindow* front) { front->orderFront(); });
    emit thumbnailShown();
}
