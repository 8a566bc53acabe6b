#pragma once

#include "Capture/Recording/RecordingEnvironment.h"
#include "Capture/Recording/RecordingResult.h"
#include "CaptureFlow/Recording/RecordingFlowController.h"
#include "CaptureFlow/Recording/RecordingFlowDesktop.h"
#include "CaptureFlow/Recording/RecordingMediaPreparing.h"

#include <QObject>

#include <functional>
#include <memory>

class AlertPresenting;
class DesktopAnswerWait;
class AppPreferences;
class AppState;
class AreaSelecting;
class MediaModule;
class PlatformBackend;
class RecordedAreaPresence;
class Screens;
class VideoThumbnailPresenter;
class WorkerPools;

// Screen recording in application mode and what it stands on: the selection overlay of the capture flow, the
// screen stream, the microphone and the movie encoder (a module loaded when the first recording starts), the
// recording's chrome, its thumbnail, the completion sound, and the desktop's player and file manager for the
// thumbnail's buttons. Every part given must outlive it. Main thread.
class RecordingServices : public QObject,
                          public RecordedMovieActions,
                          public RecordingFlowDesktop,
                          public RecordingMediaPreparing,
                          public RecordingEnvironment
{
    Q_OBJECT

public:
    struct Parts
    {
        AppPreferences& preferences;
        const Screens& screens;
        PlatformBackend& platform;
        AreaSelecting& areaSelector;
        AlertPresenting& alerts;
        WorkerPools& pools;
        // FFmpeg and the sound server's library, loaded on first use (shared with a load under way on a worker).
        std::shared_ptr<MediaModule> media;
        // Marked by each recording's chrome while it shows.
        RecordedAreaPresence& recordedArea;
    };

    explicit RecordingServices(Parts parts, QObject* parent = nullptr);
    ~RecordingServices() override;

    // A flow over these services for an owner (the application state's view, or none); it must not outlive them.
    std::unique_ptr<RecordingFlowController> makeController(std::unique_ptr<RecordingFlowOwner> owner);
    // The editor the thumbnail's Edit opens (the application state, made after these services); it must outlive
    // them.
    void setVideoEditor(AppState* editor) { m_videoEditor = editor; }
    // What shows the notice while a recording's start waits on the desktop; it must outlive these services.
    void setDesktopAnswerWait(DesktopAnswerWait* wait) { m_answerWait = wait; }

    VideoThumbnailPresenter& thumbnails() const { return *m_thumbnails; }

    // RecordedMovieActions: the desktop's player and file manager, the save panel and the video editor.
    QCoro::Task<bool> playMovie(QString filePath) override;
    QCoro::Task<bool> revealMovie(QString filePath) override;
    QCoro::Task<std::optional<QString>> saveRecordingCopy(QString filePath) override;
    void openVideoEditor(const RecordingResult& result, std::function<void(const RecordingResult&)> completion) override;

    // RecordingFlowDesktop, through the platform and the screens.
    bool screenRecordingGranted() const override;
    std::optional<QString> screenRecordingUnavailableReason() const override;
    std::optional<quint64> activeWindow() const override;
    void activateWindow(quint64 window) override;
    QCoro::Task<> activeWindowChange(std::chrono::milliseconds bound) override;
    std::optional<quint64> windowAt(const QPointF& point) const override;
    QCoro::Task<std::function<void()>> withdrawOwnWindows(QRect regionInRoot) override;

    // RecordingMediaPreparing: FFmpeg and the sound server's library load on a worker, never at start-up (the tray
    // application stays small until it records).
    void prepareMedia() override;

    // RecordingEnvironment: the display's stream, the sound server's microphone, the movie encoder and the
    // recording's windows.
    std::shared_ptr<ScreenRecordingSource> makeScreenSource(const Screen& screen, const QRectF& selectionFrame,
                                                            const RecordingConfiguration& configuration) override;
    std::shared_ptr<MicrophoneSource> makeMicrophoneSource() override;
    std::shared_ptr<RecordingFileWriting> makeFileWriter(const QString& filePath, QSize videoSize,
                                                         const RecordingConfiguration& configuration,
                                                         bool includesMicrophone) override;
    QCoro::Task<MicrophoneAccess> microphoneAccess() override;
    std::unique_ptr<RecordingChrome> makeChrome() override;

private:
    Parts m_parts;
    VideoThumbnailPresenter* m_thumbnails = nullptr;
    AppState* m_videoEditor = nullptr;
    DesktopAnswerWait* m_answerWait = nullptr;
    // What every flow made here shares.
    RecordingFlowController::Parts m_flowParts;
};
