#pragma once

#include "App/LaunchArguments.h"
#include "UI/ApplicationQuit.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AnnotationEditorPresenter;
class AppPreferences;
class AppState;
class CaptureHistoryStore;
class SessionBusInstance;

// The application's place in the session: unless the environment marks a test host, the single-instance claim
// on the session bus, and once the instance it replaced has ended (bounded wait) the word that this instance may
// start (`whenOwned`), so that no two instances ever hold the shortcuts or write the stored pins and history at
// the same time. An instance that a newer one replaces quits through the normal path. Links given on the command
// line, and links other launches hand over, are announced as linkReceived once the event loop runs.
class ApplicationShell : public QObject
{
    Q_OBJECT
public:
    static constexpr int predecessorWaitMs = 5000;

    // For a launch that only carries a link: hands it to the running instance. The launch's exit status when it
    // ends here (the link was delivered, or the instance is busy with it: never replaced, it may hold unsaved
    // work), nothing when it goes on to become the instance.
    static std::optional<int> deliverToRunningInstance(const LaunchArguments& launch);
    // For a launch that is to become the instance: the exit status when the running one is alive but busy and
    // must not be replaced, after saying so; nothing when the launch may go on.
    static std::optional<int> refuseToReplaceBusyInstance();

    // Unsaved annotations kept at an unattended quit go to `history`, within the limits of `preferences`.
    // `whenOwned` runs once, possibly from within this constructor.
    ApplicationShell(LaunchArguments launch, AppState& state, AppPreferences& preferences, CaptureHistoryStore& history,
                     AnnotationEditorPresenter& editor, std::function<void()> whenOwned, QObject* parent = nullptr);
    ~ApplicationShell() override;

    AppState& state() const { return m_state; }

    // Ends the application once the editors have dealt with their unfinished work: a person's quit (tray Quit)
    // asks about unsaved annotations and may be cancelled; an unattended one (the session ending, a newer
    // instance, the bus's quit action) keeps them in the history unasked and ends within a bound.
    void quit(ApplicationQuit::Kind kind);
    ApplicationQuit& quitting() const { return *m_quit; }

signals:
    // A link given on the command line or handed over by another launch.
    void linkReceived(const QUrl& url);

private:
    void claimInstance();
    void startInstance();
    void postLinks(const QStringList& urls);
    void makeQuitSteps(AppPreferences& preferences, CaptureHistoryStore& history);

    LaunchArguments m_launch;
    AppState& m_state;
    AnnotationEditorPresenter& m_editor;
    std::function<void()> m_whenOwned;
    std::unique_ptr<ApplicationQuit> m_quit;
    std::unique_ptr<SessionBusInstance> m_instance;
};
