#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/Recording/RecordingCaptureCoordinator.h"
#include "Capture/Recording/RecordingChrome.h"
#include "Capture/Recording/RecordingConfiguration.h"
#include "Capture/Recording/RecordingLifecycleState.h"
#include "Capture/Recording/RecordingResult.h"
#include "Utilities/OneShotResult.h"

#include <QCoroTask>
#include <QSize>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AlertPresenting;
class RecordingEnvironment;
class QThreadPool;
class QTimer;

// One screen recording of one selected area, from the chosen area to the finished (or discarded) movie: the
// outline goes up, the microphone question is asked when sound was chosen, the pipeline (screen, optional
// microphone, movie writer) is built and started, and then the control panel shows the elapsed time, updated four
// times a second from the moment the pipeline had started. Stop keeps the movie, Discard throws it away, and a
// pipeline error throws it away and is the outcome (the first one wins), except a failed write that left a movie
// which plays: that movie is the outcome, with the failure in its `cutShortBecause`. Runs once. Main thread.
//
// Every step re-checks the state after it resumes, so Stop, Discard and pipeline errors may arrive at any point:
// finish() acts only while starting or recording, and the outcome is delivered exactly once.
class RecordingSession : public std::enable_shared_from_this<RecordingSession>
{
public:
    using LifecycleHandler = std::function<void(RecordingLifecycleState)>;
    using Clock = std::chrono::steady_clock;

    // What every session of a flow is built from; pointers outlive the sessions.
    struct Dependencies
    {
        // Must be given.
        RecordingEnvironment* environment = nullptr;
        AlertPresenting* alerts = nullptr;
        QThreadPool* pool = nullptr;  // the coordinator's blocking work
        RecordingCaptureCoordinator::PosterFrameReader posterFrameReader;
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
        std::chrono::milliseconds tickInterval {250};
    };

    // `activateTarget` brings the recorded application forward once recording has begun (none: nothing).
    static std::shared_ptr<RecordingSession> create(CaptureSelection selection, RecordingConfiguration configuration,
                                                    bool microphoneEnabled, std::function<void()> activateTarget,
                                                    Dependencies dependencies, LifecycleHandler onLifecycleStateChanged = {});
    ~RecordingSession();

    // The movie after Stop; nothing after Discard (or a stop while still starting); throws the failure otherwise,
    // and "Recording session can only be run once." at once on a second call.
    QCoro::Task<std::optional<RecordingResult>> run();
    // Ends the recording (Stop: false, Discard: true). Ignored unless starting or recording.
    QCoro::Task<> finish(bool discard);
    // The panel's buttons (and the tray's Stop): finish() in a task of its own.
    void stop();
    void discard();

    const QString& id() const { return m_id; }
    RecordingLifecycleState lifecycleState() const { return m_lifecycleState; }
    const CaptureSelection& selection() const { return m_selection; }
    // Whether this recording includes microphone sound (false once access was refused).
    bool microphoneEnabled() const { return m_microphoneEnabled; }
    // The movie being written, once the recording is under way.
    const QString& outputPath() const { return m_outputPath; }
    // The elapsed-time text the panel shows now.
    QString durationText() const { return m_durationText; }
    // The panel's frame, once shown (global points).
    std::optional<QRectF> controlPanelFrame() const { return m_panelFrame; }
    // The timer's step: the elapsed time since the pipeline had started, while recording with the panel up.
    void tick();

private:
    using Outcome = std::variant<std::optional<RecordingResult>, std::exception_ptr>;

    RecordingSession() = default;

    void advanceTo(RecordingLifecycleState state);
    std::shared_ptr<RecordingCaptureCoordinator> makeCoordinator(const QString& outputPath, bool includesMicrophone);
    void startTimer();
    void stopTimer();
    void showRecordingControlPanel();
    void closeChrome();
    void completeSession(Outcome outcome);

    static QCoro::Task<> startInBackground(std::shared_ptr<RecordingSession> self);
    static QCoro::Task<> startRecording(std::shared_ptr<RecordingSession> self);
    static QCoro::Task<> failStartup(std::shared_ptr<RecordingSession> self, std::exception_ptr error);
    static QCoro::Task<> handlePipelineError(std::shared_ptr<RecordingSession> self, std::exception_ptr error);
    static QCoro::Task<> finishSession(std::shared_ptr<RecordingSession> self, bool discard);

    QString m_id;
    CaptureSelection m_selection;
    RecordingConfiguration m_configuration;
    bool m_initialMicrophoneEnabled = false;
    std::function<void()> m_activateTarget;
    Dependencies m_dependencies;
    LifecycleHandler m_onLifecycleStateChanged;

    OneShotResult<Outcome> m_outcome;
    std::unique_ptr<RecordingChrome> m_chrome;
    bool m_panelShown = false;
    std::unique_ptr<QTimer> m_timer;
    std::shared_ptr<RecordingCaptureCoordinator> m_captureCoordinator;
    bool m_microphoneEnabled = false;
    std::optional<Clock::time_point> m_recordingStartedAt;
    std::exception_ptr m_pipelineError;
    RecordingLifecycleState m_lifecycleState = RecordingLifecycleState::idle;
    QString m_outputPath;
    QString m_durationText;
    std::optional<QRectF> m_panelFrame;
};
