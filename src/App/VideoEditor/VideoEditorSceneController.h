#pragma once

#include "App/VideoEditor/VideoEditorModel.h"
#include "App/VideoEditor/VideoEditorSession.h"
#include "Platform/MoviePlayer.h"
#include "Utilities/OneShotResult.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AlertPresenting;
class VideoEditorSessionStore;
class VideoEditorTrimming;
class VideoEditorWindowing;
class VideoExporting;
struct MovieConversionControl;

// Drives the one video editor window through every editing session: shows the store's session as a model and
// a preview, opens the trimming handles by themselves once the movie can be trimmed, applies the person's
// choices, converts, and closes the window in order whether the person converts, cancels or closes it.
//
// An export belongs to the session that started it: its movie completes that session only, and never closes
// the window over a newer one. Cancel during an export stops the export and keeps the editor; closing the window
// during one asks whether to keep converting or to stop and discard the edit, and a movie finished meanwhile waits
// for the answer before it takes its name. A stopped export leaves no file.
// Main thread only.
class VideoEditorSceneController : public QObject
{
    Q_OBJECT

public:
    using PlayerFactory = std::function<std::unique_ptr<MoviePlayer>()>;

    static constexpr int automaticTrimChecks = 20;
    static constexpr int automaticTrimIntervalMs = 150;

    VideoEditorSceneController(VideoEditorSessionStore& store, VideoExporting& exporter, AlertPresenting& alerts,
                               PlayerFactory makePlayer, QObject* parent = nullptr);
    ~VideoEditorSceneController() override;

    VideoEditorModel* model() const { return m_model; }
    const std::optional<QUuid>& activeSessionID() const { return m_activeSessionID; }
    // The preview player; null before the first session and where the player cannot start (playerFailure()).
    MoviePlayer* player() const { return m_player.get(); }
    const MoviePlayer::State& playerState() const { return m_playerState; }
    QString playerFailure() const { return m_playerFailure; }
    bool isShowingTrimUI() const { return m_isShowingTrimUI; }

    // Shows the session, or clears the display when there is none.
    void sync(const std::optional<VideoEditorSession>& session);
    void attachWindow(VideoEditorWindowing* window);
    // The preview's trimming handles; null when they go away.
    void attachTrimmingView(VideoEditorTrimming* view);

    void beginTrimming();
    void applyDimensionPreset(VideoDimensionPreset preset);
    void setQuality(double value);
    void setAudioMode(VideoAudioMode mode);
    void setVolume(double value);
    // Typed sizes: whole decimal numbers (an optional sign, then digits); anything else is ignored.
    void updateWidth(const QString& text);
    void updateHeight(const QString& text);
    void convert();
    // The Cancel button: stops a convert under way, leaving the editor as it was before Convert; otherwise ends
    // the edit without a result and closes the window.
    void cancel();
    // Ends the edit without a result, stopping a convert under way, and closes the window.
    void discard();
    // A convert of the shown session runs and has not been told to stop.
    bool isConverting() const;
    // The preview's play button: plays the kept part from its start, or pauses.
    void togglePlayback();
    // Shows the picture at `seconds` (the trimming handles move).
    void seekPreview(double seconds);

    // The window asks before it closes; a close the controller did not start discards the edit instead, after
    // asking the person whether a convert under way should go on (then the window stays).
    bool windowShouldClose();
    void windowWillClose();

signals:
    void modelChanged();
    void activeSessionIDChanged();
    // A new picture or a change of the player's state waits.
    void playerUpdated();

private:
    void clearDisplayedSession();
    void ensurePlayer();
    void handlePlayerWake();
    void restAtRangeStart();
    void scheduleAutomaticTrimIfNeeded();
    void checkAutomaticTrim();
    bool canBeginTrimming() const;
    void updateCanTrim();
    void configureWindow();
    void closeWindowOrClear();
    void changeState(const std::function<void(VideoEditState&)>& change);
    QCoro::Task<> runExport(QUuid sessionID, VideoEditSource source, VideoEditState state,
                            std::shared_ptr<MovieConversionControl> control);
    // Whether the converted movie is kept: once no question of a close is open, unless the export was stopped.
    static QCoro::Task<bool> keepsConvertedMovie(QPointer<VideoEditorSceneController> self,
                                                 std::shared_ptr<MovieConversionControl> control);

    VideoEditorSessionStore& m_store;
    VideoExporting& m_exporter;
    AlertPresenting& m_alerts;
    PlayerFactory m_makePlayer;
    std::unique_ptr<MoviePlayer> m_player;
    MoviePlayer::State m_playerState;
    QString m_playerFailure;
    std::shared_ptr<std::atomic<bool>> m_wakePending = std::make_shared<std::atomic<bool>>(false);

    QPointer<VideoEditorModel> m_model;
    std::optional<QUuid> m_activeSessionID;
    VideoEditorWindowing* m_window = nullptr;
    VideoEditorTrimming* m_trimmingView = nullptr;
    bool m_allowsClosing = false;  // between the controller's own close and the window's closing
    bool m_isShowingTrimUI = false;
    bool m_pendingAutomaticTrim = false;
    int m_automaticTrimChecksDone = 0;
    QTimer m_automaticTrimTimer;
    // The export under way, and its progress shown in the model.
    std::shared_ptr<MovieConversionControl> m_exportControl;
    std::optional<QUuid> m_exportSessionID;
    QTimer m_progressTimer;
    // While "Stop converting the movie?" is open: delivered once it is answered.
    std::optional<OneShotResult<bool>> m_stopQuestionAnswered;
};
