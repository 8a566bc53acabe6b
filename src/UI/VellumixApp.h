#pragma once

#include "App/LaunchArguments.h"
#include "Platform/PlatformBackend.h"
#include "Platform/UserDefaults.h"

#include <QObject>

#include <memory>

class AlertPresenter;
class AppPreferences;
class ApplicationShell;
class FloatingOverlayServices;
class NotificationBus;
class OCRResultPresenter;
class QMenu;
class QSystemTrayIcon;
class ScreenCaptureService;
class Screens;
class TextRecognitionManager;

// Application mode: a tray utility without a main window. It is the one owner of the application's services
// (the platform backend, the notification bus, the settings, the screens, capture, text recognition and the
// window presenters) and hands them to whoever needs them; nothing is found through process-wide state. The
// services are made in dependency order at construction and go in the reverse order.
class VellumixApp : public QObject
{
    Q_OBJECT
public:
    // Parts given here are used as they are (tests); the others are the real ones: the backend for this session
    // and the user's settings file. Needs a QApplication.
    explicit VellumixApp(std::unique_ptr<PlatformBackend> platform = nullptr,
                         std::unique_ptr<UserDefaults> defaults = nullptr, QObject* parent = nullptr,
                         LaunchArguments launch = {});
    ~VellumixApp() override;

    // Creates the QApplication and runs its loop; returns the loop's exit code. Without a reachable display it
    // says why on stderr and returns 1; a launch that only hands a link to the running instance returns 0.
    static int run(int argc, char** argv);

    PlatformBackend& platform() const { return *m_platform; }
    NotificationBus& notifications() const { return *m_notifications; }
    UserDefaults& defaults() const { return *m_defaults; }
    AppPreferences& preferences() const { return *m_preferences; }
    Screens& screens() const { return *m_screens; }
    ScreenCaptureService& captureService() const { return *m_captureService; }
    TextRecognitionManager& textRecognition() const { return *m_textRecognition; }
    OCRResultPresenter& ocrResultPresenter() const { return *m_ocrResultPresenter; }
    // The capture history, pins and Quick Access thumbnails.
    FloatingOverlayServices& overlays() const { return *m_overlays; }

    // The shortcuts, the tray menu and the application state; see ApplicationShell.
    ApplicationShell& shell() const { return *m_shell; }
    // Null until the shell's coordinator runs (once a replaced instance has ended).
    QSystemTrayIcon* trayIcon() const;
    QMenu* menu() const;

private:
    std::unique_ptr<PlatformBackend> m_platform;
    std::unique_ptr<NotificationBus> m_notifications;
    std::unique_ptr<UserDefaults> m_defaults;
    AppPreferences* m_preferences = nullptr;
    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<ScreenCaptureService> m_captureService;
    std::unique_ptr<TextRecognitionManager> m_textRecognition;
    OCRResultPresenter* m_ocrResultPresenter = nullptr;
    std::unique_ptr<AlertPresenter> m_alerts;
    FloatingOverlayServices* m_overlays = nullptr;
    ApplicationShell* m_shell = nullptr;
};
