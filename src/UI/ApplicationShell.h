#pragma once

#include "App/AppState.h"
#include "App/LaunchArguments.h"
#include "CaptureFlow/CapturedImageActions.h"
#include "History/ThumbnailActions.h"
#include "Storage/ImageOutput.h"
#include "UI/ApplicationQuit.h"

#include <QObject>
#include <QUrl>

#include <memory>

class AlertPresenter;
class AnnotationEditorPresenter;
class AppCoordinator;
class AppPreferences;
class AppState;
class CaptureHistoryWindowController;
class FloatingOverlayServices;
class GlobalShortcuts;
class OnboardingPresenter;
class PlatformBackend;
class SessionBusInstance;
class SettingsKeyFilter;
class SettingsWindowController;
class StartupNotices;
class SystemShortcutStore;
class UpdaterController;
class UserDefaults;
class MediaModule;
class VideoEditorPresenter;

// The interactive part of application mode, over the settings its owner made (after the migrations): the
// application state, then (unless the environment marks a test host) the single-instance claim on the session bus, and once the instance
// it replaced has ended (bounded wait) the coordinator with the shortcuts and the tray menu, so that no two
// instances ever hold the shortcuts or write the stored pins and history at the same time. An instance that a
// newer one replaces quits through the normal path. Links given on the command line, and links other launches
// hand over, are announced as linkReceived once the event loop runs.
class ApplicationShell : public QObject
{
    Q_OBJECT
public:
    static constexpr int predecessorWaitMs = 5000;
    // The buttons of a thumbnail reopened at launch, given where its annotated image goes.
    using RestoredThumbnailActions = std::function<ThumbnailActions(CapturedImageActions::AnnotationRoute annotation)>;

    // For a launch that only carries a link: hands it to the running instance. True when it was delivered; the
    // launch then ends.
    static bool deliverToRunningInstance(const LaunchArguments& launch);

    // The stores of the overlays (history, pins) are loaded when the coordinator starts, and the overlays are
    // reopened by its start-up work; the history window copies and saves through `output` and pins through the
    // overlays' pins. `editor` opens the images the application state hands to the annotation editor (the
    // history window's Open and Annotate, the reopened thumbnails' Annotate); their annotated images become the
    // last capture.
    // `flows` builds the screenshot and recording flows on first use; `restoredThumbnailActions` gives the
    // buttons of the thumbnails reopened at launch (copy and the save panel when empty). `platform` takes the global
    // shortcuts and answers the guide's and the settings' permission questions.
    ApplicationShell(LaunchArguments launch, PlatformBackend& platform, UserDefaults& defaults, AppPreferences& preferences,
                     FloatingOverlayServices& overlays, AlertPresenter& alerts,
                     AnnotationEditorPresenter& editor, ImageOutput output, AppState::FlowFactories flows = {},
                     RestoredThumbnailActions restoredThumbnailActions = {}, QObject* parent = nullptr);
    ~ApplicationShell() override;

    AppPreferences& preferences() const { return m_preferences; }
    AppState& state() const { return *m_state; }
    // Null until the coordinator runs (and always in a test host).
    AppCoordinator* coordinator() const { return m_coordinator; }
    GlobalShortcuts* shortcuts() const { return m_shortcuts.get(); }
    // Null until the coordinator runs.
    SettingsWindowController* settingsWindow() const { return m_settingsWindow.get(); }
    OnboardingPresenter* onboarding() const { return m_onboarding.get(); }

    // Ends the application once the editors have dealt with their unfinished work: a person's quit (tray Quit)
    // asks about unsaved annotations and may be cancelled; an unattended one (the session ending, a newer
    // instance, the bus's quit action) keeps them in the history unasked and ends within a bound.
    void quit(ApplicationQuit::Kind kind);
    ApplicationQuit& quitting() const { return *m_quit; }

signals:
    // The coordinator is running.
    void started();
    // A link given on the command line or handed over by another launch.
    void linkReceived(const QUrl& url);

private:
    void claimInstance();
    void startCoordinator();
    void postLinks(const QStringList& urls);
    UpdaterController* updater();
    void showAnnotationEditor();
    void showSettings(const std::optional<QString>& tab);
    void makeSettingsAndGuide();
    void showVideoEditor();
    void makeQuitSteps();
    // Opens the editor through the application state; the annotated image becomes the last capture.
    CapturedImageActions::AnnotationRoute editorRoute() const;

    LaunchArguments m_launch;
    PlatformBackend& m_platform;
    UserDefaults& m_defaults;
    AppPreferences& m_preferences;
    FloatingOverlayServices& m_overlays;
    AlertPresenter& m_alerts;
    AnnotationEditorPresenter& m_editor;
    ImageOutput m_output;
    RestoredThumbnailActions m_restoredThumbnailActions;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<SystemShortcutStore> m_shortcutStore;
    std::unique_ptr<GlobalShortcuts> m_shortcuts;
    std::unique_ptr<CaptureHistoryWindowController> m_historyWindow;
    std::unique_ptr<OnboardingPresenter> m_onboarding;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
    std::unique_ptr<SettingsKeyFilter> m_settingsKey;
    std::unique_ptr<UpdaterController> m_updater;
    std::unique_ptr<StartupNotices> m_notices;
    // The video editor and the media module its exports load, made when it is first opened.
    std::unique_ptr<MediaModule> m_videoEditorMedia;
    std::unique_ptr<VideoEditorPresenter> m_videoEditor;
    ApplicationQuit* m_quit;
    SessionBusInstance* m_instance = nullptr;
    AppCoordinator* m_coordinator = nullptr;
};
