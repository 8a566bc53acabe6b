/*
 * Takes links one at a time from parsing through consent to execution. A link that arrives during
 * a question or modal alert is kept in m_waiting and later re-enters handleExternalURL from the
 * start. m_asking marks this handler's own question or refusal warning, whose answer resumes the
 * queue; for other alerts, waitForModalAlerts resumes it.
 */
#include "CaptureFlow/URLCommands/URLCommandHandler.h"

#include "App/AppPreferences.h"
#include "Platform/LogCategories.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

#include <QPointer>

#include <utility>

URLCommandHandler::URLCommandHandler(AppPreferences& preferences, AlertPresenting& alerts,
                                     std::function<std::shared_ptr<URLCommandOperating>()> makeOperations, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_alerts(alerts)
    , m_makeOperations(std::move(makeOperations))
{
}

URLCommandHandler::~URLCommandHandler() = default;

void URLCommandHandler::handleExternalURL(const QUrl& url)
{
    const std::optional<VellumixURLCommand> command = VellumixURLCommand::parse(url);
    if (m_asking || m_alerts.hasModalAlert()) {
        qCInfo(lcApp) << "A link waits for the answer to an open question or warning";
        // The key is the command's position in the variant, so two area captures share one
        // whatever their regions, and the newer replaces the older.
        const QString kind = command ? QString::number(command->value.index()) : QString();
        m_waiting.keep(kind, [this, url] { handleExternalURL(url); });
        if (!m_asking)
            waitForModalAlerts();
        return;
    }
    if (!command) {
        qCInfo(lcApp) << "A link that is no command was refused";
        // Set before the warning opens, so that a link arriving meanwhile is kept;
        // handleWaitingLinks clears it.
        m_asking = true;
        m_alerts.showWarning(L10n::tr("Unsupported URL"), L10n::tr("Vellumix cannot handle this URL."),
                             [self = QPointer<URLCommandHandler>(this)] {
                                 if (self)
                                     self->handleWaitingLinks();
                             });
        emit linkHandled();
        return;
    }
    handleURLCommand(*command);
}

void URLCommandHandler::handleURLCommand(const VellumixURLCommand& command)
{
    URLCommandExecutor& executor = urlCommandExecutor();
    if (const std::optional<QString> phrase = URLCommandExecutor::confirmableURLAction(command);
        phrase && m_preferences.confirmURLSchemeActions()) {
        m_asking = true;
        // The handler may be gone by the time the person answers.
        executor.confirmURLSchemeAction(*phrase, [self = QPointer<URLCommandHandler>(this), command](bool allowed) {
            if (self)
                self->answered(command, allowed);
        });
        return;
    }
    executor.execute(command);
    emit linkHandled();
}

void URLCommandHandler::answered(const VellumixURLCommand& command, bool allowed)
{
    m_asking = false;
    // Runs before the waiting links, so a warning it raises holds them back.
    if (allowed)
        urlCommandExecutor().execute(command);
    emit linkHandled();
    handleWaitingLinks();
}

void URLCommandHandler::handleWaitingLinks()
{
    m_asking = false;
    // The conditions are read again after each link. With history, recording and settings waiting
    // and confirmation on, history opens, recording asks, and settings stays until the answer.
    while (!m_asking && !m_alerts.hasModalAlert() && !m_waiting.isEmpty())
        m_waiting.takeFirst()();
    if (!m_asking && !m_waiting.isEmpty())
        waitForModalAlerts();
}

void URLCommandHandler::waitForModalAlerts()
{
    // One pending callback is enough for all waiting links.
    if (std::exchange(m_waitingForAlerts, true))
        return;
    m_alerts.whenNoModalAlert([self = QPointer<URLCommandHandler>(this)] {
        if (!self)
            return;
        // Cleared first, so that handleWaitingLinks can register again if a link raises another
        // alert.
        self->m_waitingForAlerts = false;
        if (!self->m_asking)
            self->handleWaitingLinks();
    });
}

URLCommandExecutor& URLCommandHandler::urlCommandExecutor()
{
    if (!m_executor)
        m_executor = std::make_unique<URLCommandExecutor>(m_makeOperations());
    return *m_executor;
}
