#pragma once

#include "App/AppState.h"
#include "App/LaunchArguments.h"
#include "Platform/PlatformBackend.h"
#include "Platform/UserDefaults.h"
#include "Storage/BackgroundImageEncoder.h"
#include "Storage/BackgroundImageWriter.h"
#include "Utilities/WorkerPools.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class AlertPresenter;
class AppPreferences;
class ApplicationShell;
class CaptureFlowServices;
class ScrollingCaptureService;
class SettingsFileNotice;
class FloatingOverlayServices;
class OCRResultPresenter;
class QMenu;
class QSystemTrayIcon;
class RecordingServices;
class ScreenCaptureService;
class Screens;
class TextRecognitionManager;
class URLCommandHandler;
class URLCommandImageLoader;
class URLCommandImageSource;

// Application mode: a tray utility without a main window. It is the one owner of the application's services
// (the platform backend, the settings, the screens, capture, image writing and clipboard
// encoding, text recognition and the window presenters) and hands them to whoever needs them; nothing is found
// through process-wide state. The services are made in dependency order at construction and go in the reverse
// order.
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
    // The interactive screenshot flow, its overlay, editor and completion.
    CaptureFlowServices& captureFlow() const { return *m_captureFlow; }
    // Screen recording: its flow's parts and the recording thumbnail.
    RecordingServices& recording() const { return *m_recording; }
    // How long quitting waits for the movie of a recording under way to be finished.
    static constexpr std::chrono::milliseconds recordingQuitBound{5000};

    // The shortcuts, the tray menu and the application state; see ApplicationShell.
    ApplicationShell& shell() const { return *m_shell; }
    // Null until the shell's coordinator runs (once a replaced instance has ended).
    QSystemTrayIcon* trayIcon() const;
    QMenu* menu() const;

private:
    AppState::FlowFactories flowFactories() const;
    void makeLinkHandler();

    WorkerPools m_pools;
    std::unique_ptr<PlatformBackend> m_platform;
    std::unique_ptr<UserDefaults> m_defaults;
    AppPreferences* m_preferences = nullptr;
    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<ScreenCaptureService> m_captureService;
    std::optional<BackgroundImageWriter> m_imageWriter;
    std::optional<BackgroundImageEncoder> m_clipboardEncoder;
    std::unique_ptr<TextRecognitionManager> m_textRecognition;
    OCRResultPresenter* m_ocrResultPresenter = nullptr;
    SettingsFileNotice* m_settingsFileNotice = nullptr;
    std::unique_ptr<AlertPresenter> m_alerts;
    FloatingOverlayServices* m_overlays = nullptr;
    CaptureFlowServices* m_captureFlow = nullptr;
    std::unique_ptr<ScrollingCaptureService> m_scrollingCapture;
    RecordingServices* m_recording = nullptr;
    ApplicationShell* m_shell = nullptr;
    std::unique_ptr<URLCommandImageLoader> m_linkImageLoader;
    URLCommandImageSource* m_linkImageSource = nullptr;
    // Carries out the links the shell receives.
    URLCommandHandler* m_links = nullptr;
};
