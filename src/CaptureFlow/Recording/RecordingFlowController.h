#pragma once

#include "App/RecordingFlowing.h"
#include "Capture/Overlay/AreaSelecting.h"
#include "Capture/Recording/RecordingConfiguration.h"
#include "Capture/Recording/RecordingResult.h"
#include "Capture/Recording/RecordingSession.h"
#include "CaptureFlow/CaptureCompletionDiagnostics.h"
#include "CaptureFlow/CaptureFlowGate.h"
#include "CaptureFlow/InteractiveCapturePresentationRestorer.h"
#include "CaptureFlow/Recording/RecordedMovieActions.h"

#include <QCoroTask>
#include <QObject>
#include <QRect>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AlertPresenting;
class AppPreferences;
class CaptureSoundPlaying;
class VideoThumbnailPresenting;

// The application's one way into screen recording. A request passes the gate (one recording at a time, none
// while the owner is busy with a capture or a recording, none without screen permission), the area is chosen on
// the selection overlay with its microphone switch, one RecordingSession records it, and a finished movie goes
// through the completion steps shared with screenshots: the settings snapshot with the focus given back, the
// recording's thumbnail when thumbnails are on, and the completion sound last. The thumbnail's buttons come back
// here: play, edit, reveal, save a copy. A failure ends in one warning.
//
// The gate is released on every way out: the end, a cancelled selection, a discarded recording, an error of the
// selection or the pipeline (after its warning), and a flow abandoned without being resumed. Closures handed to
// longer-lived objects (the thumbnail, the editor's completion) hold the controller weakly. Main thread.
class RecordingFlowController : public QObject, public RecordingFlowing
{
    Q_OBJECT

public:
    // Withdraws the application's own windows that lie over the recorded region (root pixels) and says how to
    // bring them back.
    using WithdrawOwnWindows = std::function<QCoro::Task<std::function<void()>>(QRect regionInRoot)>;

    // Pointers must outlive the controller; a missing closure skips its step.
    struct Services
    {
        RecordingConfiguration configuration;
        AreaSelecting* areaSelector = nullptr;
        AppPreferences* preferences = nullptr;
        VideoThumbnailPresenting* thumbnailPresenter = nullptr;
        AlertPresenting* alerts = nullptr;
        std::function<bool()> isExternallyBusy;
        // Without one, permission counts as granted.
        std::function<bool()> screenRecordingPermission;
        std::function<void(bool recording)> onRecordingStateChanged;
        std::shared_ptr<CaptureSoundPlaying> completionSoundPlayer;
        // Modal; returns when dismissed. By default a warning titled "Vellumix" through `alerts`.
        std::function<void(const QString& message)> presentError;
        // The factories, the microphone question and the chrome of every session.
        RecordingSession::Dependencies session;
        // The window with the keyboard focus now, and how to ask for one (the focus restore, the recorded
        // application brought forward).
        std::function<std::optional<quint64>()> activeWindow;
        std::function<void(quint64)> activateWindow;
        // The window of another application under a point (global points), if any.
        std::function<std::optional<quint64>(const QPointF&)> windowAt;
        InteractiveCapturePresentationRestorer restorer;
        WithdrawOwnWindows withdrawOwnWindows;
        // Gets the media libraries ready in the background while the person selects the area; returns at once.
        std::function<void()> prepareMedia;
        // The thumbnail's buttons; without them they do nothing. Must outlive the thumbnails.
        RecordedMovieActions* movieActions = nullptr;
        CaptureCompletionDiagnostics::Sink diagnostics = CaptureCompletionDiagnostics::discard;
    };

    explicit RecordingFlowController(Services services, QObject* parent = nullptr);
    ~RecordingFlowController() override;

    // RecordingFlowing
    void startRecording() override;
    void stopRecording() override;
    bool finishBeforeQuit(std::chrono::milliseconds bound) override;

    bool isActive() const { return m_gate.isActive(); }
    // The session of the recording under way, if any.
    std::shared_ptr<RecordingSession> currentSession() const { return m_session; }
    // The completion steps of a finished (or edited) movie.
    void routeSuccessfulRecording(const RecordingResult& result, const QString& id, bool playSound);

signals:
    // A request ended and released the gate; for tests and benchmarks.
    void flowFinished();
    // A thumbnail was asked for; for tests and benchmarks.
    void thumbnailPresented(const QString& filePath);

private:
    QCoro::Task<> runRecording();
    QCoro::Task<std::optional<AreaSelectionOutcome>> selectAreaForRecording();
    void showThumbnail(const RecordingResult& result, const QString& id);
    void editRecording(const RecordingResult& result, const QString& id);

    Services m_services;
    CaptureFlowGate m_gate;
    std::shared_ptr<RecordingSession> m_session;
    std::optional<quint64> m_focusWindow;
    bool m_quitting = false;
};
