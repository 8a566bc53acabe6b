#pragma once

#include "App/CaptureFlowing.h"
#include "App/RecordingFlowing.h"
#include "Capture/CaptureMode.h"
#include "Utilities/DeferredWindowOpener.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class FlowFactory;
class VideoEditorSessionStore;
struct RecordingResult;

// The central object of application mode. Every start of work goes through it (shortcuts, the tray menu, links),
// it builds the screenshot and recording flows on first use and keeps them, and it holds the window openers the
// coordinator registers. Three observable values: the last image, and whether a capture or a recording runs;
// each notifies only on a real change (images compare by identity, never pixel by pixel). Main thread only.
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY isCapturingChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)

public:
    // The image waiting for the annotation editor and who receives the edited image.
    struct AnnotationSession
    {
        QImage image;
        std::function<void(const QImage&)> completion;
    };

    // Without a factory (or where it makes no flow), start requests are logged and have no effect. The factory
    // must outlive the state.
    AppState(AppPreferences& preferences, FlowFactory* flows, QObject* parent = nullptr);
    ~AppState() override;

    AppPreferences& preferences() const { return m_preferences; }

    // The latest image the application produced is announced, not kept: a capture lives in the history and its
    // thumbnail, and a tray application holding the last full-screen image all day would hold it for nobody.
    void setLastCapture(const QImage& image);
    bool isCapturing() const { return m_isCapturing; }
    void setCapturing(bool value);
    bool isRecording() const { return m_isRecording; }
    void setRecording(bool value);
    // The busy test both flows share: a capture or a recording runs.
    bool isBusy() const { return m_isCapturing || m_isRecording; }

    // The captures and the recording the global shortcuts, the tray menu and the links start.
    void startCapture(CaptureMode mode);
    void startFullScreenCapture(std::optional<quint32> displayID);
    void startAllInOneCapture();
    void replayLastCapture();
    void startRecording();
    // Stops the recording under way, if any (the flow is not built for it).
    void stopRecording();
    // At quit: finishes the movie of a recording under way, waiting up to `bound`.
    void finishRecordingBeforeQuit(std::chrono::milliseconds bound);

    // Starts a new editing session (replacing any waiting one) and asks for the editor window.
    void presentAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion);
    const std::optional<AnnotationSession>& annotationSession() const { return m_annotationSession; }
    // The waiting session, handed to the editor window that opens it; none is left waiting.
    std::optional<AnnotationSession> takeAnnotationSession();

    // Where a recording goes to be edited: starts a video editing session of the recording (replacing any waiting one) and asks
    // for the video editor window. The edited movie reaches `completion` on a later turn of the main thread, once
    // the editor has let go of the session.
    void presentVideoEditor(const RecordingResult& result, std::function<void(const RecordingResult&)> completion);
    VideoEditorSessionStore& videoEditorSessions() const { return *m_videoEditorSessions; }

    // Null until first use; then kept. Null also when the factory makes none.
    CaptureFlowing* captureFlow();
    RecordingFlowing* recordingFlow();

    DeferredWindowOpener<> annotationEditorWindow;
    DeferredWindowOpener<> videoEditorWindow;
    // The request is a settings tab's raw value, or none for the window as it was.
    DeferredWindowOpener<std::optional<QString>> settingsWindow;
    DeferredWindowOpener<> historyWindow;

signals:
    void lastCaptureChanged();
    void isCapturingChanged(bool value);
    void isRecordingChanged(bool value);

private:
    AppPreferences& m_preferences;
    FlowFactory* m_flows;
    std::optional<qint64> m_lastCaptureKey;  // the announced image's identity
    bool m_isCapturing = false;
    bool m_isRecording = false;
    std::optional<AnnotationSession> m_annotationSession;
    std::unique_ptr<CaptureFlowing> m_captureFlow;
    std::unique_ptr<RecordingFlowing> m_recordingFlow;
    VideoEditorSessionStore* m_videoEditorSessions = nullptr;
};
