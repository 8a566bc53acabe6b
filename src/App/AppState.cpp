/*
 * Passes start requests to a screenshot or recording flow that is built on first use and then
 * kept, and logs a request that finds no flow. Stopping and finishing act only on a recording flow
 * that already exists. An editing session is stored before its window is requested, so the window
 * finds it waiting. The setters store the new value before they signal, so a slot that reads it
 * back sees the new state.
 */
#include "App/AppState.h"

#include "App/FlowFactory.h"
#include "App/VideoEditor/VideoEditSource.h"
#include "App/VideoEditor/VideoEditorSessionStore.h"
#include "Platform/LogCategories.h"

#include <QPointer>

#include <utility>

namespace {

// Until the flows are part of this program, a start request is logged so that it is never lost silently.
void logWithoutFlow(const char* request)
{
    qCWarning(lcApp) << "No flow for" << request << "in this build: the request does nothing";
}

}  // namespace

AppState::AppState(AppPreferences& preferences, FlowFactory* flows, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_flows(flows)
    , m_videoEditorSessions(new VideoEditorSessionStore(this))
{
}

void AppState::presentVideoEditor(const RecordingResult& result, std::function<void(const RecordingResult&)> completion)
{
    // The callback may run after this object is gone, so it holds a guarded pointer that turns
    // null. Using the same object as the context of the queued call also drops the completion if
    // the object is destroyed before that turn.
    const QPointer<AppState> self(this);
    m_videoEditorSessions->present(VideoEditSource::fromRecording(result), [self, completion](const RecordingResult& edited) {
        // On a later turn: the store has let go of the session when the edited movie is routed.
        if (self)
            QMetaObject::invokeMethod(self.data(), [completion, edited] { if (completion) completion(edited); }, Qt::QueuedConnection);
    });
    videoEditorWindow.request();
}

AppState::~AppState() = default;

void AppState::setLastCapture(const QImage& image)
{
    // Identity, as the flows hand the same image object around; comparing pixels would cost a full pass.
    const std::optional<qint64> key = image.isNull() ? std::nullopt : std::optional<qint64>(image.cacheKey());
    // A null image has no key, so a null image before any capture, or a second one in a row,
    // signals nothing, while a null image after a real one does.
    if (key == m_lastCaptureKey)
        return;
    m_lastCaptureKey = key;
    emit lastCaptureChanged();
}

void AppState::setCapturing(bool value)
{
    if (m_isCapturing == value)
        return;
    m_isCapturing = value;
    emit isCapturingChanged(value);
}

void AppState::setRecording(bool value)
{
    if (m_isRecording == value)
        return;
    m_isRecording = value;
    emit isRecordingChanged(value);
}

CaptureFlowing* AppState::captureFlow()
{
    // When the factory returns null the pointer stays empty, so the next request asks the factory
    // again.
    if (!m_captureFlow && m_flows)
        m_captureFlow = m_flows->makeCaptureFlow(*this);
    return m_captureFlow.get();
}

RecordingFlowing* AppState::recordingFlow()
{
    if (!m_recordingFlow && m_flows)
        m_recordingFlow = m_flows->makeRecordingFlow(*this);
    return m_recordingFlow.get();
}

void AppState::startCapture(CaptureMode mode)
{
    if (CaptureFlowing* flow = captureFlow())
        flow->startCapture(mode);
    else
        logWithoutFlow(qPrintable(mode.rawValue()));
}

void AppState::startFullScreenCapture(std::optional<quint32> displayID)
{
    if (CaptureFlowing* flow = captureFlow())
        flow->startFullScreenCapture(displayID);
    else
        logWithoutFlow("Full Screen");
}

void AppState::startAllInOneCapture()
{
    if (CaptureFlowing* flow = captureFlow())
        flow->startAllInOneCapture();
    else
        logWithoutFlow("All-in-One");
}

void AppState::replayLastCapture()
{
    if (CaptureFlowing* flow = captureFlow())
        flow->replayLastCapture();
    else
        logWithoutFlow("Previous Area");
}

void AppState::startRecording()
{
    if (RecordingFlowing* flow = recordingFlow())
        flow->startRecording();
    else
        logWithoutFlow("Record Video");
}

void AppState::stopRecording()
{
    if (m_recordingFlow)
        m_recordingFlow->stopRecording();
}

void AppState::finishRecordingBeforeQuit(std::chrono::milliseconds bound)
{
    if (m_recordingFlow)
        m_recordingFlow->finishBeforeQuit(bound);
}

void AppState::presentAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion)
{
    // A session still waiting is overwritten here, and its completion is dropped without being
    // called.
    m_annotationSession = AnnotationSession{image, std::move(completion)};
    annotationEditorWindow.request();
}

std::optional<AppState::AnnotationSession> AppState::takeAnnotationSession()
{
    // The exchange leaves the member empty. Only moving from it would leave an optional that still
    // holds a moved-from session, and a second call would return that instead of none.
    return std::exchange(m_annotationSession, std::nullopt);
}
