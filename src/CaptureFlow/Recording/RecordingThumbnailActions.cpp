#include "CaptureFlow/Recording/RecordingThumbnailActions.h"

#include "CaptureFlow/Recording/RecordedMovieActions.h"
#include "CaptureFlow/Recording/RecordingFlowController.h"

#include <QCoreApplication>

namespace {

// The copy's own panel and alerts tell the person how it went; its path is not needed here.
QCoro::Task<> saveCopyOfRecording(RecordedMovieActions* movies, QString path)
{
    QCoro::Task<std::optional<QString>> saving = movies->saveRecordingCopy(std::move(path));
    co_await std::move(saving);
}

// Without a way to play, nothing took the movie.
QCoro::Task<bool> playMovie(RecordedMovieActions* movies, QString path)
{
    if (!movies)
        co_return false;
    QCoro::Task<bool> playing = movies->playMovie(std::move(path));
    co_return co_await std::move(playing);
}

}  // namespace

RecordingThumbnailActions::RecordingThumbnailActions(RecordedMovieActions* movies, RecordingResult result, QString id,
                                                     QPointer<RecordingFlowController> flow)
    : m_movies(movies)
    , m_result(std::move(result))
    , m_id(std::move(id))
    , m_flow(std::move(flow))
{
}

QCoro::Task<bool> RecordingThumbnailActions::play()
{
    return playMovie(m_movies, m_result.filePath);
}

void RecordingThumbnailActions::edit()
{
    // After the thumbnail's own handling of the click.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [flow = m_flow, result = m_result, id = m_id] {
            if (flow)
                flow->editRecording(result, id);
        },
        Qt::QueuedConnection);
}

void RecordingThumbnailActions::reveal()
{
    if (m_movies)
        m_movies->revealMovie(m_result.filePath);
}

void RecordingThumbnailActions::saveAs()
{
    if (m_movies)
        saveCopyOfRecording(m_movies, m_result.filePath);
}
