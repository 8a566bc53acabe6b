#include "App/VideoEditor/VideoEditorSceneController.h"

#include "App/VideoEditor/VideoEditorLayout.h"
#include "App/VideoEditor/VideoEditorSessionStore.h"
#include "App/VideoEditor/VideoEditorTrimming.h"
#include "App/VideoEditor/VideoEditorWindowing.h"
#include "App/VideoEditor/VideoExporting.h"
#include "Platform/LogCategories.h"
#include "Platform/MediaError.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/ErrorDescription.h"
#include "Utilities/L10n.h"

#include <QRegularExpression>

VideoEditorSceneController::VideoEditorSceneController(VideoEditorSessionStore& store, VideoExporting& exporter,
                                                       AlertPresenting& alerts, PlayerFactory makePlayer,
                                                       QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_exporter(exporter)
    , m_alerts(alerts)
    , m_makePlayer(std::move(makePlayer))
{
    m_automaticTrimTimer.setSingleShot(true);
    m_automaticTrimTimer.setInterval(automaticTrimIntervalMs);
    connect(&m_automaticTrimTimer, &QTimer::timeout, this, &VideoEditorSceneController::checkAutomaticTrim);
    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_exportControl && m_model && m_activeSessionID == m_exportSessionID)
            m_model->setExportProgress(m_exportControl->fraction.load());
    });
}

VideoEditorSceneController::~VideoEditorSceneController()
{
    // The player's threads stop calling back before anything they reach goes.
    if (m_player)
        m_player->setWakeUp({});
    m_player.reset();
    if (m_exportControl)
        m_exportControl->cancelled.store(true);
}

void VideoEditorSceneController::ensurePlayer()
{
    if (m_player || !m_playerFailure.isEmpty() || !m_makePlayer)
        return;
    try {
        m_player = m_makePlayer();
    } catch (const MediaError& error) {
        m_playerFailure = error.reason();
        qCWarning(lcCapture, "video editor: no preview: %s", qUtf8Printable(m_playerFailure));
        return;
    }
    const QPointer<VideoEditorSceneController> self(this);
    const auto pending = m_wakePending;
    // From the player's threads: one queued call at a time, however often it wakes.
    m_player->setWakeUp([self, pending, this] {
        if (!pending->exchange(true))
            QMetaObject::invokeMethod(this, [self] { if (self) self->handlePlayerWake(); }, Qt::QueuedConnection);
    });
}

void VideoEditorSceneController::handlePlayerWake()
{
    m_wakePending->store(false);
    if (!m_player)
        return;
    const MoviePlayer::State state = m_player->processEvents();
    const bool wasPlaying = !m_playerState.paused;
    m_playerState = state;
    if (m_model) {
        const double rangeEnd = m_model->editState().selectedTimeRange.end().seconds();
        // Played to the end of the movie or of the kept part: rest at the kept part's start.
        if (wasPlaying && (state.ended || (!state.paused && state.position >= rangeEnd && rangeEnd > 0)))
            restAtRangeStart();
        else
            m_model->setPlaying(!m_playerState.paused && m_playerState.loaded);
    }
    updateCanTrim();
    emit playerUpdated();
}

void VideoEditorSceneController::restAtRangeStart()
{
    if (!m_player || !m_model)
        return;
    m_player->setPaused(true);
    m_playerState.paused = true;
    m_model->setPlaying(false);
    m_player->seek(m_model->editState().selectedTimeRange.start.seconds());
}

void VideoEditorSceneController::sync(const std::optional<VideoEditorSession>& session)
{
    if (!session) {
        if (!m_allowsClosing)
            clearDisplayedSession();
        return;
    }
    if (m_activeSessionID == session->id)
        return;
    if (m_model)
        m_model->deleteLater();
    m_model = new VideoEditorModel(session->source, this);
    m_activeSessionID = session->id;
    m_pendingAutomaticTrim = true;
    m_isShowingTrimUI = false;
    ensurePlayer();
    if (m_player) {
        m_playerState = {};
        m_player->load(session->source.originalPath);
    }
    emit activeSessionIDChanged();
    emit modelChanged();
    scheduleAutomaticTrimIfNeeded();
    if (m_window)
        configureWindow();
}

void VideoEditorSceneController::clearDisplayedSession()
{
    m_automaticTrimTimer.stop();
    m_isShowingTrimUI = false;
    m_pendingAutomaticTrim = false;
    if (m_player) {
        m_player->setPaused(true);
        m_player->unload();
    }
    m_playerState = {};
    const bool hadSession = m_model || m_activeSessionID;
    if (m_model)
        m_model->deleteLater();
    m_model = nullptr;
    m_activeSessionID.reset();
    m_trimmingView = nullptr;
    if (hadSession) {
        emit activeSessionIDChanged();
        emit modelChanged();
    }
}

void VideoEditorSceneController::attachWindow(VideoEditorWindowing* window)
{
    m_window = window;
    if (m_model)
        configureWindow();
}

void VideoEditorSceneController::attachTrimmingView(VideoEditorTrimming* view)
{
    m_trimmingView = view;
    updateCanTrim();
    scheduleAutomaticTrimIfNeeded();
}

void VideoEditorSceneController::configureWindow()
{
    if (!m_window)
        return;
    const QSizeF* size = m_model ? &m_model->source().sourceSize : nullptr;
    m_window->configure({VideoEditorLayout::contentWidth, VideoEditorLayout::contentHeight(size)},
                        VideoEditorLayout::minimumSize, L10n::tr("Video Editor"));
}

bool VideoEditorSceneController::canBeginTrimming() const
{
    return m_trimmingView && m_player && m_playerState.loaded && m_playerState.duration > 0 && !m_isShowingTrimUI;
}

void VideoEditorSceneController::updateCanTrim()
{
    if (m_model)
        m_model->setCanTrim(canBeginTrimming());
}

void VideoEditorSceneController::scheduleAutomaticTrimIfNeeded()
{
    m_automaticTrimTimer.stop();
    if (!m_pendingAutomaticTrim || !m_trimmingView)
        return;
    m_automaticTrimChecksDone = 0;
    checkAutomaticTrim();
}

void VideoEditorSceneController::checkAutomaticTrim()
{
    if (!m_pendingAutomaticTrim || !m_trimmingView)
        return;
    ++m_automaticTrimChecksDone;
    updateCanTrim();
    if (canBeginTrimming()) {
        beginTrimming();
        return;
    }
    // About 3 s in all; a movie that cannot be played by then keeps its Trim button.
    if (m_automaticTrimChecksDone < automaticTrimChecks)
        m_automaticTrimTimer.start();
    else
        qCInfo(lcCapture, "video editor: the movie could not be played yet; trimming waits for the Trim button");
}

void VideoEditorSceneController::beginTrimming()
{
    if (!m_model || !canBeginTrimming())
        return;
    m_pendingAutomaticTrim = false;
    m_automaticTrimTimer.stop();
    m_player->setPaused(true);
    m_playerState.paused = true;
    m_model->setPlaying(false);
    m_isShowingTrimUI = true;
    updateCanTrim();
    const MediaTimeRange range = m_model->editState().selectedTimeRange;
    const double duration = m_playerState.duration;
    const QPointer<VideoEditorSceneController> self(this);
    const QPointer<VideoEditorModel> model(m_model);
    // The chosen points as a range; an unset point keeps the movie's own end.
    const auto chosenRange = [model](const VideoEditorTrimming::Choice& choice) {
        return MediaTimeRange::fromSeconds(choice.start.value_or(0.0),
                                           choice.end.value_or(model ? model->source().duration : 0.0));
    };
    const auto showRange = [self, model](const MediaTimeRange& shown) {
        if (self && model && model == self->m_model && model->editState().selectedTimeRange != shown)
            self->changeState([&](VideoEditState& state) { state.selectedTimeRange = shown; });
    };
    // The range follows the handles as they move; Cancel puts back the one from before.
    const auto moved = [self, chosenRange, showRange](const VideoEditorTrimming::Choice& choice) {
        if (self && self->m_isShowingTrimUI)
            showRange(chosenRange(choice));
    };
    const auto done = [self, model, range, chosenRange, showRange](std::optional<VideoEditorTrimming::Choice> choice) {
        if (!self)
            return;
        self->m_isShowingTrimUI = false;
        showRange(choice ? chosenRange(*choice) : range);
        if (choice && model && model == self->m_model && self->m_player)
            self->m_player->seek(model->editState().selectedTimeRange.start.seconds());
        self->updateCanTrim();
    };
    m_trimmingView->beginTrimming(std::clamp(range.start.seconds(), 0.0, duration),
                                  std::clamp(range.end().seconds(), 0.0, duration), duration, moved, done);
}

void VideoEditorSceneController::changeState(const std::function<void(VideoEditState&)>& change)
{
    if (!m_model)
        return;
    VideoEditState state = m_model->editState();
    change(state);
    m_model->setEditState(state);
}

void VideoEditorSceneController::applyDimensionPreset(VideoDimensionPreset preset)
{
    if (!m_model)
        return;
    const QSizeF sourceSize = m_model->source().sourceSize;
    changeState([&](VideoEditState& state) {
        state.dimensionPreset = preset;
        // The custom size follows the presets, so choosing Custom keeps the size shown.
        if (preset != VideoDimensionPreset::custom)
            state.customSize = VideoDimensionPresets::resolvedSize(preset, sourceSize);
    });
}

void VideoEditorSceneController::setQuality(double value)
{
    changeState([&](VideoEditState& state) { state.quality = value; });
}

void VideoEditorSceneController::setAudioMode(VideoAudioMode mode)
{
    changeState([&](VideoEditState& state) { state.audioMode = mode; });
}

void VideoEditorSceneController::setVolume(double value)
{
    changeState([&](VideoEditState& state) { state.volumeMultiplier = value; });
}

namespace {

std::optional<qint64> wholeNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

void VideoEditorSceneController::updateWidth(const QString& text)
{
    const auto value = wholeNumber(text);
    if (!value || !m_model)
        return;
    const QSizeF sourceSize = m_model->source().sourceSize;
    changeState([&](VideoEditState& state) { state.updateCustomWidth(*value, sourceSize); });
}

void VideoEditorSceneController::updateHeight(const QString& text)
{
    const auto value = wholeNumber(text);
    if (!value || !m_model)
        return;
    const QSizeF sourceSize = m_model->source().sourceSize;
    changeState([&](VideoEditState& state) { state.updateCustomHeight(*value, sourceSize); });
}

void VideoEditorSceneController::togglePlayback()
{
    if (!m_player || !m_model || !m_playerState.loaded)
        return;
    if (!m_playerState.paused) {
        m_player->setPaused(true);
        m_playerState.paused = true;
        m_model->setPlaying(false);
        return;
    }
    const MediaTimeRange range = m_model->editState().selectedTimeRange;
    if (m_playerState.ended || m_playerState.position < range.start.seconds() - 0.01
        || m_playerState.position >= range.end().seconds() - 0.01)
        m_player->seek(range.start.seconds());
    m_player->setPaused(false);
    m_playerState.paused = false;
    m_model->setPlaying(true);
}

void VideoEditorSceneController::seekPreview(double seconds)
{
    if (m_player && m_playerState.loaded)
        m_player->seek(seconds);
}

void VideoEditorSceneController::convert()
{
    if (!m_model || m_model->isExporting() || !m_activeSessionID)
        return;
    m_model->setExporting(true);
    m_model->setExportProgress(0);
    if (m_player) {
        m_player->setPaused(true);
        m_playerState.paused = true;
    }
    m_model->setPlaying(false);
    m_exportControl = std::make_shared<MovieConversionControl>();
    m_exportSessionID = m_activeSessionID;
    m_progressTimer.start();
    runExport(*m_activeSessionID, m_model->source(), m_model->editState(), m_exportControl);
}

QCoro::Task<> VideoEditorSceneController::runExport(QUuid sessionID, VideoEditSource source, VideoEditState state,
                                                    std::shared_ptr<MovieConversionControl> control)
{
    const QPointer<VideoEditorSceneController> self(this);
    std::optional<VideoEditResult> result;
    QString failure;
    // Named first: g++ 12 destroys temporaries of a co_await expression twice.
    VideoExporting::KeepCheck keep = [self, control] { return keepsConvertedMovie(self, control); };
    try {
        QCoro::Task<VideoEditResult> exporting =
            m_exporter.exportMovie(std::move(source), std::move(state), control, std::move(keep));
        result = co_await std::move(exporting);
    } catch (const std::exception& error) {
        failure = ErrorDescription::of(error);
    }
    if (!self)
        co_return;
    if (m_exportControl == control) {
        m_exportControl.reset();
        m_exportSessionID.reset();
        m_progressTimer.stop();
    }
    // Only the session that asked for this export hears of it.
    const bool ownSession = m_activeSessionID == sessionID && m_store.currentSession()
        && m_store.currentSession()->id == sessionID;
    if (!ownSession) {
        if (result)
            qCWarning(lcCapture, "video editor: an export finished after its session ended; it stays at %s",
                      qUtf8Printable(result->exportedPath));
        co_return;
    }
    if (!result) {
        if (m_model) {
            m_model->setExporting(false);
            m_model->setExportProgress(0);
        }
        // Stopped with Cancel: nothing went wrong, and the person is back at the choices they converted.
        if (!control->cancelled.load())
            m_alerts.showWarning(L10n::tr("Convert failed"), failure);
        co_return;
    }
    if (m_model)
        m_model->setExportProgress(1);
    RecordingResult edited;
    edited.filePath = result->exportedPath;
    edited.posterFrame = result->posterFrame;
    edited.duration = result->duration;
    edited.hadMicrophoneTrack = result->hadAudioTrack;
    m_store.finishCurrentSession(edited);
    closeWindowOrClear();
}

QCoro::Task<bool> VideoEditorSceneController::keepsConvertedMovie(QPointer<VideoEditorSceneController> self,
                                                                  std::shared_ptr<MovieConversionControl> control)
{
    // The question says nothing is saved if the person stops: the movie takes its name only after the answer.
    while (self && self->m_stopQuestionAnswered) {
        qCInfo(lcCapture, "video editor: the converted movie waits for the answer to the question of the close");
        const OneShotResult<bool> answered = *self->m_stopQuestionAnswered;
        co_await answered;
    }
    co_return self && !control->cancelled.load();
}

bool VideoEditorSceneController::isConverting() const
{
    return m_exportControl && m_exportSessionID && m_exportSessionID == m_activeSessionID
        && !m_exportControl->cancelled.load();
}

void VideoEditorSceneController::cancel()
{
    if (!isConverting()) {
        discard();
        return;
    }
    // The editor shows "Converting…" until the export has stopped and removed its file: a new Convert could
    // otherwise start writing beside one still being removed.
    m_exportControl->cancelled.store(true);
}

void VideoEditorSceneController::discard()
{
    // An export of the ending session would write a movie nobody asked for any more.
    if (m_exportControl)
        m_exportControl->cancelled.store(true);
    m_store.setCurrentSession(std::nullopt);
    closeWindowOrClear();
}

void VideoEditorSceneController::closeWindowOrClear()
{
    if (m_window) {
        m_allowsClosing = true;
        m_window->performClose();
    } else {
        m_allowsClosing = false;
        clearDisplayedSession();
    }
}

bool VideoEditorSceneController::windowShouldClose()
{
    if (m_allowsClosing)
        return true;
    if (isConverting()) {
        const std::optional<QUuid> asked = m_activeSessionID;
        OneShotResult<bool> answered;
        m_stopQuestionAnswered = answered;
        const int answer = m_alerts.confirmStoppingConversion();
        m_stopQuestionAnswered.reset();
        // The answer is about this session's edit: one that ended meanwhile, or a close already under way, stays so.
        const bool stops = !m_allowsClosing && m_activeSessionID == asked && answer == AlertPresenting::secondButtonReturn;
        // Stopped before the movie waiting for the answer hears it, so that it is dropped.
        if (stops)
            discard();
        answered.deliver(stops);
        return false;
    }
    discard();
    return false;
}

void VideoEditorSceneController::windowWillClose()
{
    m_allowsClosing = false;
    clearDisplayedSession();
}
