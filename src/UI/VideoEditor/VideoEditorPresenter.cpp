/*
 * Builds the exporter, the controller and the window together on the first showWindow() and reuses
 * them afterwards. Each later call only brings the window in line with the store and to the front.
 * The window gets a function that decodes timeline pictures on a private pool and hands back a
 * future, so the interface does not wait for decoding.
 */
#include "UI/VideoEditor/VideoEditorPresenter.h"

#include "App/VideoEditor/MovieVideoExporter.h"
#include "App/VideoEditor/VideoEditorSceneController.h"
#include "App/VideoEditor/VideoEditorSessionStore.h"
#include "Platform/LogCategories.h"
#include "Platform/MediaError.h"
#include "Platform/MediaServices.h"
#include "Platform/MoviePlayer.h"
#include "UI/VideoEditor/VideoEditorWindow.h"
#include "Utilities/PoolThreadName.h"

#include <QtConcurrent/QtConcurrentRun>

VideoEditorPresenter::VideoEditorPresenter(VideoEditorSessionStore& store, MediaServices& media,
                                           AlertPresenting& alerts, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_media(media)
    , m_alerts(alerts)
{
    // One thread, so picture requests are decoded one after another.
    m_pictures.setMaxThreadCount(1);
    m_pictures.setObjectName(QStringLiteral("vx-video-frames"));
}

VideoEditorPresenter::~VideoEditorPresenter()
{
    // The window goes before the controller it reports to; the exporter last, waiting for its worker.
    m_window.reset();
    m_controller.reset();
    m_exporter.reset();
    // Picture jobs hold plain pointers to the media services and to this pool, so none may outlive
    // this object.
    m_pictures.waitForDone();
}

void VideoEditorPresenter::showWindow()
{
    if (!m_window) {
        m_exporter = std::make_unique<MovieVideoExporter>(m_media);
        m_controller = std::make_unique<VideoEditorSceneController>(m_store, *m_exporter, m_alerts,
                                                                    [] { return MoviePlayer::create(); });
        MediaServices* media = &m_media;
        QThreadPool* pool = &m_pictures;
        // Ten pictures across the movie; none when it cannot be read (the timeline stays plain).
        VideoEditorWindow::TimelinePictures pictures = [media, pool](const QString& path, double duration) {
            // The path and the duration are copied into the job because the caller's reference may
            // be gone when it runs.
            return QtConcurrent::run(pool, namedAfter(*pool, [media, path, duration] {
                QList<double> times;
                // Takes the middle of each tenth, which avoids the very start and end: 20 seconds
                // give 1, 3, 5 and so on up to 19.
                for (int i = 0; i < 10; ++i)
                    times.append(duration * (i + 0.5) / 10);
                try {
                    return media->videoFrames(path, times, 64);
                } catch (const MediaError& error) {
                    qCWarning(lcCapture, "video editor: no timeline pictures: %s", qUtf8Printable(error.reason()));
                    return QList<QImage>();
                }
            }));
        };
        m_window = std::make_unique<VideoEditorWindow>(m_store, *m_controller, std::move(pictures));
    }
    // Comes before show(), so the window does not appear with an earlier session's content.
    m_window->syncWithStore();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
