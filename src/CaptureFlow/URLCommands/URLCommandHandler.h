#pragma once

#include "CaptureFlow/DeferredCaptureRequests.h"
#include "CaptureFlow/URLCommands/URLCommandExecutor.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class AlertPresenting;
class AppPreferences;

// Turns the links the application receives into commands: for each one given to handleExternalURL (connected
// queued to the shell's announcement, so that it runs after the announcement returns), parses it
// (warning "Unsupported URL" when it is no command), asks first when the command needs consent and the setting
// "Confirm actions from links" is on (read for each link), then hands it to the executor. The executor is built
// on the first command that parses, from `makeOperations`, and kept. Main thread only.
//
// The question, and every warning (of a link that is no command, of a link's command, or any other of the
// application's modal alerts), are answered while the event loop goes on. Links that come while one is open wait
// for the answer and are then handled in turn, as capture requests wait under the capture flow's messages: the
// newest link of each command, in the order they came. So the person answers one question at a time, each about
// the link it names, and a link's work never starts under the question or warning of an earlier one.
class URLCommandHandler : public QObject
{
    Q_OBJECT
public:
    // `preferences` and `alerts` must outlive the handler. `makeOperations` is called once, for the first
    // command.
    URLCommandHandler(AppPreferences& preferences, AlertPresenting& alerts,
                      std::function<std::shared_ptr<URLCommandOperating>()> makeOperations, QObject* parent = nullptr);
    ~URLCommandHandler() override;

    void handleExternalURL(const QUrl& url);

    // Null until the first command that parses.
    const URLCommandExecutor* executor() const { return m_executor.get(); }

signals:
    // A link was parsed, confirmed where needed and handed to the executor, or refused; for tests and benchmarks.
    void linkHandled();

private:
    void handleURLCommand(const VellumixURLCommand& command);
    void answered(const VellumixURLCommand& command, bool allowed);
    // The open question or warning was answered: the links that waited are handled, until one asks in turn.
    void handleWaitingLinks();
    // Handles the links that wait once no modal alert is open any more.
    void waitForModalAlerts();
    URLCommandExecutor& urlCommandExecutor();

    AppPreferences& m_preferences;
    AlertPresenting& m_alerts;
    std::function<std::shared_ptr<URLCommandOperating>()> m_makeOperations;
    std::unique_ptr<URLCommandExecutor> m_executor;
    bool m_asking = false;  // a question or warning of a link is open
    bool m_waitingForAlerts = false;
    DeferredCaptureRequests m_waiting;
};
