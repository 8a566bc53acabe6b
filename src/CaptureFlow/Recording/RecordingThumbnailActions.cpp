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

// Plays or reveals the movie; without the desktop's actions nothing took it.
QCoro::Task<bool> handToDesktop(RecordedMovieActions* movies, QCoro::Task<bool> (RecordedMovieActions::*action)(QString),
                                QString path)
{
    if (!movies)
        co_return false;
    QCoro::Task<bool> handing = (movies->*action)(std::move(path));
    co_return co_await std::move(handing);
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
    return handToDesktop(m_movies, &RecordedMovieActions::playMovie, m_result.filePath);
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

QCoro::Task<bool> RecordingThumbnailActions::reveal()
{
    return handToDesktop(m_movies, &RecordedMovieActions::revealMovie, m_result.filePath);
}

void RecordingThumbnailActions::saveAs()
{
    if (m_movies)
        saveCopyOfRecording(m_movies, m_result.filePath);
}
