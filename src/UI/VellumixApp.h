#pragma once

#include "App/AppState.h"
#include "App/LaunchArguments.h"
#include "Platform/PlatformBackend.h"
#include "Platform/UserDefaults.h"
#include "Storage/BackgroundImageEncoder.h"
#include "Storage/BackgroundImageWriter.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "UI/Recording/RecordedAreaPresence.h"
#include "Utilities/WorkerPools.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class AlertPresenter;
class AppPreferences;
class ApplicationFlows;
class ApplicationSession;
class ApplicationShell;
class CaptureFlowServices;
class DesktopAnswerNotice;
class DesktopAnswerWait;
class FloatingOverlayServices;
class MediaModule;
class OCRResultPresenter;
class QMenu;
class QSystemTrayIcon;
class RecordingServices;
class ScreenCaptureService;
class Screens;
class ScrollingCaptureService;
class SettingsFileNotice;
class TextRecognitionManager;
class URLCommandHandler;
class URLCommandImageLoader;
class URLCommandImageSource;

// Application mode: a tray utility without a main window. It is the one owner of the application's parts (the
// platform backend, the settings, the screens, capture, image writing and clipboard encoding, text recognition,
// the media module, the presenters and flows, the application state, the instance's place in the session and,
// once the instance owns the session, its shortcuts, windows and tray) and hands them to whoever needs them;
// nothing is found through process-wide state. Each part is a member declared after what it uses: they are made
// in that order at construction and go in the reverse order.
//
// Background work runs on the application's worker pools. At quit they are drained (up to a bound) before
// anything is torn down, so a save or a history write that has started is on disk when the process ends.
class VellumixApp : public QObject
{
    Q_OBJECT
public:
    // What a caller may give instead of the real parts (tests); anything left empty is the real one.
    struct Parts
    {
        std::unique_ptr<PlatformBackend> platform;         // the backend for this session
        std::unique_ptr<UserDefaults> defaults;            // the user's settings file
        BackgroundImageWriter::WriteOperation writeImage;  // the image encoders
        LaunchArguments launch;                            // what the command line carried (links)
    };

    // Needs a QApplication.
    explicit VellumixApp(Parts parts = {}, QObject* parent = nullptr);
    ~VellumixApp() override;

    // Runs application mode: says why on stderr and returns 1 when no display can be reached; returns 0 at once
    // when the launch only handed a link to the running instance; otherwise creates the QApplication and this
    // object and returns the event loop's exit code.
    static int run(int argc, char** argv);

    // Waits up to `bound` for the background work that has started; true when it all finished. Runs by itself
    // when the application is about to quit.
    bool finishPendingWork(std::chrono::milliseconds bound = WorkerPools::defaultDrainBound);

    PlatformBackend& platform() const { return *m_platform; }
    UserDefaults& defaults() const { return *m_defaults; }
    AppPreferences& preferences() const { return *m_preferences; }
    Screens& screens() const { return *m_screens; }
    ScreenCaptureService& captureService() const { return *m_captureService; }
    TextRecognitionManager& textRecognition() const { return *m_textRecognition; }
    // The capture history, pins and Quick Access thumbnails.
    FloatingOverlayServices& overlays() const { return *m_overlays; }
    WorkerPools& pools() { return m_pools; }
    const BackgroundImageWriter& imageWriter() const { return *m_imageWriter; }
    // The interactive screenshot flow's parts: its overlay, editor and completion.
    CaptureFlowServices& captureFlow() const { return *m_captureFlow; }
    // Screen recording: its flow's parts and the recording thumbnail.
    RecordingServices& recording() const { return *m_recording; }
    // How long quitting waits for the movie of a recording under way to be finished.
    static constexpr std::chrono::milliseconds recordingQuitBound{5000};

    // Every start of work, the flows and the window requests.
    AppState& state() const { return *m_state; }
    // The single-instance claim, the quit and the links; see ApplicationShell.
    ApplicationShell& shell() const { return *m_shell; }
    // Null until this instance owns the session (once a replaced instance has ended).
    QSystemTrayIcon* trayIcon() const;
    QMenu* menu() const;

private:
    void startSession();
    void makeLinkHandler();

    WorkerPools m_pools;
    std::unique_ptr<PlatformBackend> m_platform;
    std::unique_ptr<UserDefaults> m_defaults;
    // Whether a capture overlay is up: the windows that would open under one wait for it to close.
    CaptureOverlayPresence m_overlayPresence;
    // Where an area is being recorded: the notices that open meanwhile keep out of it.
    RecordedAreaPresence m_recordedArea;
    // A settings file that cannot be read is said on screen (also when that is found at this very start).
    std::unique_ptr<SettingsFileNotice> m_settingsFileNotice;
    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<AppPreferences> m_preferences;
    // Before the capture service, which tells it of its waits: it goes after the service.
    std::unique_ptr<DesktopAnswerWait> m_answerWait;
    std::unique_ptr<DesktopAnswerNotice> m_answerNotice;
    std::unique_ptr<ScreenCaptureService> m_captureService;
    std::optional<BackgroundImageWriter> m_imageWriter;
    std::optional<BackgroundImageEncoder> m_clipboardEncoder;
    std::unique_ptr<TextRecognitionManager> m_textRecognition;
    // Shared with a load under way on a worker.
    std::shared_ptr<MediaModule> m_media;
    std::unique_ptr<OCRResultPresenter> m_ocrResultPresenter;
    std::unique_ptr<AlertPresenter> m_alerts;
    std::unique_ptr<FloatingOverlayServices> m_overlays;
    std::unique_ptr<ScrollingCaptureService> m_scrollingCapture;
    std::unique_ptr<CaptureFlowServices> m_captureFlow;
    std::unique_ptr<RecordingServices> m_recording;
    std::unique_ptr<ApplicationFlows> m_flows;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ApplicationShell> m_shell;
    std::unique_ptr<ApplicationSession> m_session;
    std::unique_ptr<URLCommandImageLoader> m_linkImageLoader;
    std::unique_ptr<URLCommandImageSource> m_linkImageSource;
    // Carries out the links the shell receives.
    std::unique_ptr<URLCommandHandler> m_links;
};
