#pragma once

#include "CaptureFlow/Recording/VideoThumbnailPresenting.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>

class PlatformBackend;
class Screens;
class ThumbnailWindow;

// The one recording thumbnail: always in the first slot of the bottom-right corner (whatever the Quick Access
// corner and however many screenshot thumbnails are there), movable by its background, not bound to the history,
// never restored at launch, without a timer. A new one replaces it (the old one fades out while the new one slides
// in 240 pt from the right over 0.3 s); any of its buttons dismisses it, Edit before its action, the others after
// (Play and Reveal once the desktop took the movie: when nothing did, the thumbnail stays for another button). It takes no
// focus from the application in front. Main thread.
class VideoThumbnailPresenter : public QObject, public VideoThumbnailPresenting
{
    Q_OBJECT

public:
    static constexpr int slideDistance = 240;
    static constexpr int slideMilliseconds = 300;

    // `screens` outlives the presenter; `platform` (may be null) keeps the window on every desktop.
    explicit VideoThumbnailPresenter(const Screens& screens, PlatformBackend* platform = nullptr,
                                     QObject* parent = nullptr);
    ~VideoThumbnailPresenter() override;

    void show(const RecordingResult& result, std::shared_ptr<VideoThumbnailActions> actions) override;

    // The thumbnail on screen, if any.
    ThumbnailWindow* thumbnailWindow() const { return m_thumbnailWindow; }

signals:
    void thumbnailShown();
    // The thumbnail has been dismissed (a newer one may follow at once).
    void thumbnailDismissed();

private:
    void dismiss();
    // Plays or reveals, then dismisses `window` if it is still the thumbnail on screen and the desktop took the
    // movie.
    static QCoro::Task<> dismissOnceTaken(QPointer<VideoThumbnailPresenter> self, QPointer<ThumbnailWindow> window,
                                          std::shared_ptr<VideoThumbnailActions> actions,
                                          QCoro::Task<bool> (VideoThumbnailActions::*action)());

    const Screens& m_screens;
    PlatformBackend* m_platform;
    QPointer<ThumbnailWindow> m_thumbnailWindow;
};
