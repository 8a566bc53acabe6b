/*
 * Exports a trimmed, resized movie as a new file beside the original. writeHidden converts into a
 * hidden file, and moveToEditedName then gives that file its visible name, so an unfinished movie
 * never appears under it. exportMovie runs the conversion on a worker thread and can ask a keep
 * check before the move; exportSynchronously does both steps on the calling thread. Every failure
 * on the way removes the hidden file. The destructor reaches running exports through their
 * controls, and those awaiting a keep check through the shared waiting list.
 */
#include "App/VideoEditor/MovieVideoExporter.h"

#include "App/VideoEditor/VideoExportError.h"
#include "App/VideoEditor/VideoExportFileManager.h"
#include "Capture/Recording/RecordingError.h"
#include "Platform/FileReplacement.h"
#include "Platform/MediaError.h"
#include "Platform/MediaServices.h"
#include "Platform/OwnTemporaryFiles.h"
#include "Utilities/DetachedTask.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

RecordingError exportFailure(const char* message)
{
    return RecordingError::recordingFailed(QString::fromLatin1(message));
}

// Translates a media error into the one error type callers of the export see. A missing module or
// encoder becomes the same session message, and kinds not listed keep their own reason when they
// have one.
RecordingError exportFailure(const MediaError& error)
{
    switch (error.kind()) {
    case MediaError::Kind::noVideoTrack: return exportFailure(VideoExportError::videoTrackUnavailable);
    case MediaError::Kind::cancelled: return exportFailure(VideoExportError::cancelled);
    case MediaError::Kind::moduleUnavailable:
    case MediaError::Kind::videoEncoderUnavailable:
    case MediaError::Kind::audioEncoderUnavailable: return exportFailure(VideoExportError::sessionUnavailable);
    default:
        return error.reason().isEmpty() ? exportFailure(VideoExportError::failed)
                                        : RecordingError::recordingFailed(error.reason());
    }
}

// The hidden file sits in the target's folder, so giving it the final name is a rename within one
// directory.
QString hiddenPathBeside(const QString& finalPath)
{
    const QFileInfo target(finalPath);
    return target.absolutePath() + QLatin1Char('/') + OwnTemporaryFiles::nameFor(target.fileName());
}

// Gives the finished movie the first free edited name, once it is on disk (FileReplacement); a name taken
// meanwhile is never replaced.
QString moveToEditedName(const QString& hiddenPath, const QString& originalPath)
{
    const QFileInfo hidden(hiddenPath);
    // Both names are resolved against this one descriptor, so it must stay open until the last
    // attempt and be closed on each way out.
    const int folder = ::open(QFile::encodeName(hidden.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        throw exportFailure(VideoExportError::failed);
    const std::string hiddenName = QFile::encodeName(hidden.fileName()).toStdString();
    // EEXIST means another file took the name between choosing and renaming, so a new name is
    // chosen for each attempt. Other errors would not go away with another name and end the loop;
    // the limit keeps it from running forever.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString target = VideoExportFileManager::makeEditedPath(originalPath);
        const int error = FileReplacement::commitWithoutReplacing(
            folder, hiddenName, QFile::encodeName(QFileInfo(target).fileName()).toStdString());
        if (error == 0) {
            ::close(folder);
            return target;
        }
        if (error != EEXIST)
            break;
    }
    ::close(folder);
    throw exportFailure(VideoExportError::failed);
}

}  // namespace

MovieVideoExporter::MovieVideoExporter(MediaServices& media)
    : m_media(media)
{
    // With one thread, exports are converted one after another.
    m_worker.setMaxThreadCount(1);
    m_worker.setObjectName(QStringLiteral("vx-movie-export"));
}

MovieVideoExporter::~MovieVideoExporter()
{
    {
        // The lock is released before the wait below. Controls whose exports have ended have
        // expired and are skipped.
        const std::lock_guard lock(m_mutex);
        for (const auto& running : m_running)
            if (const auto control = running.lock())
                control->cancelled.store(true);
    }
    // Queued and running conversions use the media services by reference, so the exporter does not
    // go before they are done.
    m_worker.waitForDone();
    // Their exports, should they ever resume, find their movies gone and end as cancelled.
    for (const QString& waiting : std::as_const(*m_waiting))
        QFile::remove(waiting);
    m_waiting->clear();
}

MovieConversionQuality MovieVideoExporter::conversionQuality(VideoQualityTier tier)
{
    switch (tier) {
    case VideoQualityTier::low: return MovieConversionQuality::low;
    case VideoQualityTier::medium: return MovieConversionQuality::medium;
    case VideoQualityTier::high: return MovieConversionQuality::high;
    }
    // Reached only by a value outside the three tiers.
    return MovieConversionQuality::medium;
}

// The source, state, control and keep check are taken by value because the coroutine suspends and
// must not depend on the caller's arguments.
QCoro::Task<VideoEditResult> MovieVideoExporter::exportMovie(VideoEditSource source, VideoEditState state,
                                                             std::shared_ptr<MovieConversionControl> control,
                                                             KeepCheck keep)
{
    // An export started without a control gets its own, so that the destructor can still cancel
    // it.
    if (!control)
        control = std::make_shared<MovieConversionControl>();
    {
        const std::lock_guard lock(m_mutex);
        // Drops the entries of finished exports, so the list does not grow with each export.
        std::erase_if(m_running, [](const auto& running) { return running.expired(); });
        m_running.push_back(control);
    }
    // Copied to a local so that the work captures the media services and not the exporter itself.
    MediaServices& media = m_media;
    std::function<VideoEditResult()> work = [&media, source, state, control] {
        return writeHidden(media, source, state, *control);
    };
    // Nothing of this exporter is touched after the keep check: it may have gone by then.
    const std::shared_ptr<QStringList> waiting = m_waiting;
    QCoro::Task<VideoEditResult> writing = DetachedTask::run(m_worker, std::move(work));
    VideoEditResult result = co_await std::move(writing);
    const QString hiddenPath = result.exportedPath;
    // A cancelled export is not put to the keep check; it goes straight to the cancelled error
    // below.
    const bool checked = keep && !control->cancelled.load();
    try {
        bool kept = true;
        if (checked) {
            // Listed before suspending, so that a destructor running during the keep check finds
            // the movie and removes it.
            waiting->append(hiddenPath);
            QCoro::Task<bool> checking = keep();
            kept = co_await std::move(checking);
            // Gone from the list: the exporter has ended and removed the movie.
            kept = waiting->removeOne(hiddenPath) && kept;
        }
        // The control is read again because a cancel can arrive while the keep check is pending.
        if (!kept || control->cancelled.load())
            throw exportFailure(VideoExportError::cancelled);
        result.exportedPath = moveToEditedName(hiddenPath, source.originalPath);
    } catch (...) {
        // Needed when the keep check itself throws, since the path is then still listed. Otherwise
        // it is already gone and this does nothing.
        if (checked)
            waiting->removeOne(hiddenPath);
        QFile::remove(hiddenPath);
        throw;
    }
    co_return result;
}

VideoEditResult MovieVideoExporter::exportSynchronously(MediaServices& media, const VideoEditSource& source,
                                                        const VideoEditState& state, MovieConversionControl& control)
{
    VideoEditResult result = writeHidden(media, source, state, control);
    const QString hiddenPath = result.exportedPath;
    try {
        result.exportedPath = moveToEditedName(hiddenPath, source.originalPath);
    } catch (...) {
        QFile::remove(hiddenPath);
        throw;
    }
    return result;
}

VideoEditResult MovieVideoExporter::writeHidden(MediaServices& media, const VideoEditSource& source,
                                                const VideoEditState& state, MovieConversionControl& control)
{
    // Declared outside the try so that the handlers can remove the file; while it is empty there
    // is nothing to remove.
    QString hiddenPath;
    try {
        const MovieDescription original = media.describeMovie(source.originalPath);
        if (!original.hasVideo)
            throw exportFailure(VideoExportError::videoTrackUnavailable);
        // The range, clamped to the movie, in the editor's media time.
        const double total = std::max(original.duration, 0.0);
        // In a 10 second movie a selection from 8 to 14 becomes 8 to 10. One starting at 12
        // becomes 10 to 10 and is refused as empty. Using the clamped start as the lower bound
        // keeps the end from preceding it.
        const double start = std::clamp(state.selectedTimeRange.start.seconds(), 0.0, total);
        const double end = std::clamp(state.selectedTimeRange.end().seconds(), start, total);
        // Rounds to 600ths, so a selection from 0 to 0.0005 seconds shrinks to nothing and is
        // refused as well.
        const MediaTimeRange kept = MediaTimeRange::fromSeconds(start, end);
        if (kept.duration.seconds() <= 0)
            throw exportFailure(VideoExportError::trimRangeEmpty);

        const QSizeF output = state.resolvedOutputSize(source.sourceSize);
        MovieConversionRequest request;
        request.sourcePath = source.originalPath;
        // The edited name only serves as the base of the hidden one here; the final name is chosen
        // again at the move.
        hiddenPath = hiddenPathBeside(VideoExportFileManager::makeEditedPath(source.originalPath));
        request.outputPath = hiddenPath;
        request.startSeconds = kept.start.seconds();
        request.endSeconds = kept.end().seconds();
        request.width = int(output.width());
        request.height = int(output.height());
        // A rate of 29.97 becomes 30, and an unknown rate of 0 becomes 1.
        request.frameRate = std::max(1, int(std::lround(source.nominalFrameRate)));
        request.quality = conversionQuality(state.qualityTier());
        request.includesAudio = source.hasAudio && state.audioMode != VideoAudioMode::mute;
        // The multiplier counts only in custom volume mode; otherwise the sound keeps its level.
        request.volume = state.audioMode == VideoAudioMode::customVolume ? double(float(state.volumeMultiplier)) : 1.0;
        const MovieConversionOutcome outcome = media.convertMovie(request, control);

        // The duration reported is that of the written file, which can differ from the requested
        // range.
        const MovieDescription written = media.describeMovie(hiddenPath);
        VideoEditResult result;
        result.posterFrame = media.firstVideoFrame(hiddenPath);
        result.duration = written.duration;
        result.hadAudioTrack = outcome.wroteAudio;
        // Catches a cancel that the conversion did not report itself, such as one arriving while
        // the poster frame was read.
        if (control.cancelled.load())
            throw exportFailure(VideoExportError::cancelled);
        result.exportedPath = hiddenPath;
        return result;
    } catch (const MediaError& error) {
        if (!hiddenPath.isEmpty())
            QFile::remove(hiddenPath);
        throw exportFailure(error);
    } catch (...) {
        if (!hiddenPath.isEmpty())
            QFile::remove(hiddenPath);
        throw;
    }
}
