#pragma once

#include "Storage/ImageOutput.h"
#include "UI/ApplicationQuit.h"
#include "UI/SettingsAndHistoryWindows.h"
#include "UI/StartupWork.h"
#include "UI/Tray/StatusMenuApplication.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AlertPresenter;
class AnnotationEditorPresenter;
class AppCoordinator;
class ApplicationOnboardingDesktop;
class AppPreferences;
class AppState;
class CaptureFlowServices;
class CaptureHistoryWindowController;
class FloatingOverlayServices;
class GlobalShortcuts;
class MediaServices;
class NetworkUpdaterServices;
class OnboardingPresenter;
class PlatformBackend;
class SettingsKeyFilter;
class SettingsWindowController;
class StartupNotices;
class SystemShortcutStore;
class UpdaterController;
class UserDefaults;
class VideoEditorPresenter;

// What runs once this instance alone owns the session: the stored pins and history (read now, then reopened by
// the start-up work), the global shortcuts, the windows the application state opens (history, settings, the
// first-run guide, the update window, the video editor) and the coordinator with the tray menu. Main thread.
class ApplicationSession : public QObject,
                           public StatusMenuApplication,
                           public SettingsAndHistoryWindows,
                           public StartupWork
{
    Q_OBJECT
public:
    // Every part given must outlive the session.
    struct Parts
    {
        // Takes the global shortcuts, answers the guide's and the settings' permission questions and brings the
        // windows back.
        PlatformBackend& platform;
        UserDefaults& defaults;
        AppPreferences& preferences;
        AppState& state;
        // The services the state's screenshot flow is made over.
        const CaptureFlowServices& captureFlows;
        FloatingOverlayServices& overlays;
        AlertPresenter& alerts;
        // Opens the images the state hands to the annotation editor.
        AnnotationEditorPresenter& editor;
        // The history window copies and saves through it.
        ImageOutput output;
        // The video editor's previews and exports.
        MediaServices& media;
        // The tray menu's Quit.
        std::function<void(ApplicationQuit::Kind)> quit;
    };

    explicit ApplicationSession(Parts parts, QObject* parent = nullptr);
    ~ApplicationSession() override;

    // The tray icon and its menu.
    AppCoordinator& coordinator() const { return *m_coordinator; }

    // The tray menu's and the settings window's updater, made on first use (may be null), and the menu's Quit.
    UpdaterController* updater() override;
    void quitAsked() override;
    // For the settings window: opens the first-run guide on its first page (or brings it forward), and whether
    // the platform's synthetic pointer may post events (auto-scrolling).
    void showSetupGuide();
    bool accessibilityTrusted();

    // The windows the application state opens, and the start-up work, as the coordinator asks for them.
    void showSettings(const std::optional<QString>& tab) override;
    void showHistory() override;
    // The editors that open the sessions the application state keeps waiting.
    void showAnnotationEditor();
    void showVideoEditor();
    // Pins first, then the history's retention (its index written whatever it removed), then the thumbnails,
    // whose buttons are those of the application's screenshot flow.
    QCoro::Task<> restoreOverlays() override;

private:
    void makeHistoryWindow();
    void makeSettingsAndGuide();
    void makeCoordinator();

    Parts m_parts;
    std::unique_ptr<SystemShortcutStore> m_shortcutStore;
    std::unique_ptr<GlobalShortcuts> m_shortcuts;
    std::unique_ptr<CaptureHistoryWindowController> m_historyWindow;
    std::unique_ptr<ApplicationOnboardingDesktop> m_onboardingDesktop;
    std::unique_ptr<OnboardingPresenter> m_onboarding;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
    std::unique_ptr<SettingsKeyFilter> m_settingsKey;
    // Before the updater, which uses them until it goes.
    std::unique_ptr<NetworkUpdaterServices> m_updaterServices;
    std::unique_ptr<UpdaterController> m_updater;
    std::unique_ptr<VideoEditorPresenter> m_videoEditor;
    std::unique_ptr<AppCoordinator> m_coordinator;
    std::unique_ptr<StartupNotices> m_notices;
};
