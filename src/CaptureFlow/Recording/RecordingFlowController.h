#pragma once

#include "App/RecordingFlowing.h"
#include "Capture/Overlay/AreaSelecting.h"
#include "Capture/Recording/RecordingConfiguration.h"
#include "Capture/Recording/RecordingResult.h"
#include "Capture/Recording/RecordingSession.h"
#include "CaptureFlow/CaptureCompletionDiagnostics.h"
#include "CaptureFlow/CaptureFlowGate.h"
#include "CaptureFlow/GatedFlow.h"
#include "CaptureFlow/InteractiveCapturePresentationRestorer.h"
#include "CaptureFlow/Recording/RecordedMovieActions.h"
#include "CaptureFlow/Recording/RecordingFlowOwner.h"
#include "Utilities/OneShotResult.h"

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
class RecordingFlowDesktop;
class RecordingMediaPreparing;
class VideoThumbnailPresenting;

// The application's one way into screen recording. A request passes the gate (one recording at a time, none
// while the owner is busy with a capture or a recording, none without screen permission), the movie's folder is
// made, the area is chosen on the selection overlay with its microphone switch, one RecordingSession records it,
// and a finished movie goes through the completion steps shared with screenshots: the settings snapshot with the
// focus given back, the recording's thumbnail when thumbnails are on, and the completion sound last. The
// thumbnail's buttons come back here: play, edit, reveal, save a copy. A selection cancelled gives the focus back
// too. A failure ends in one warning.
//
// The gate is released on every way out: the end, a cancelled selection, a discarded recording, an error of the
// selection or the pipeline (after its warning), and a flow abandoned without being resumed. Closures handed to
// longer-lived objects (the thumbnail, the editor's completion, the focus restore, the recorded application's
// activation) hold the controller weakly. Main thread.
class RecordingFlowController : public QObject, public RecordingFlowing, private GatedFlow
{
    Q_OBJECT

public:
    // Pointers must outlive the controller; a missing part skips its steps.
    struct Parts
    {
        RecordingConfiguration configuration;
        AreaSelecting* areaSelector = nullptr;
        AppPreferences* preferences = nullptr;
        // Without it, permission counts as granted, no focus is given back, no application comes forward and
        // the application's own windows stay where they are.
        RecordingFlowDesktop* desktop = nullptr;
        RecordingMediaPreparing* media = nullptr;
        VideoThumbnailPresenting* thumbnailPresenter = nullptr;
        // Failures are modal warnings titled "Vellumix".
        AlertPresenting* alerts = nullptr;
        std::shared_ptr<CaptureSoundPlaying> completionSoundPlayer;
        // The factories, the microphone question and the chrome of every session.
        RecordingSession::Dependencies session;
        // Attempts, delay and pause of the focus restore; its target is set per recording from `desktop`.
        InteractiveCapturePresentationRestorer restorer;
        // The thumbnail's buttons; without them they do nothing. Must outlive the thumbnails.
        RecordedMovieActions* movieActions = nullptr;
        CaptureCompletionDiagnostics::Sink diagnostics = CaptureCompletionDiagnostics::discard;
    };

    // Without an owner, nothing keeps the flow busy and nobody hears of it.
    explicit RecordingFlowController(Parts parts, std::unique_ptr<RecordingFlowOwner> owner = nullptr,
                                     QObject* parent = nullptr);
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

    // Opens the recording in the video editor; an edited movie gets a thumbnail again, without the sound. `id`
    // names the recording in the completion's diagnostics.
    void editRecording(const RecordingResult& result, const QString& id);

signals:
    // A request ended and released the gate; for tests and benchmarks.
    void flowFinished();
    // A thumbnail was asked for; for tests and benchmarks.
    void thumbnailPresented(const QString& filePath);
    // The session of a recording came to its end: its movie finished, discarded or failed.
    void sessionFinished();

private:
    // GatedFlow: busy by the owner, permitted by the desktop, refused through the alerts.
    bool isBusyElsewhere() const override;
    bool hasPermission() const override;
    void gateActiveChanged(bool active) override;
    void permissionDenied() override;

    QCoro::Task<> runRecording();
    QCoro::Task<std::optional<AreaSelectionOutcome>> selectAreaForRecording();
    void showThumbnail(const RecordingResult& result, const QString& id);
    // Gives the focus back to the window that had it when the recording was asked for.
    std::shared_ptr<FocusReturning> focusReturn();

    // Awaiting the result resumes once the warning is closed.
    OneShotResult<bool> presentFailure(const QString& message) const;

    Parts m_parts;
    std::unique_ptr<RecordingFlowOwner> m_owner;
    CaptureFlowGate m_gate;
    std::shared_ptr<RecordingSession> m_session;
    std::optional<quint64> m_focusWindow;
    bool m_quitting = false;
};
