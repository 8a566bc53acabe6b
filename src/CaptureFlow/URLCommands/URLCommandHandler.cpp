#include "CaptureFlow/URLCommands/URLCommandHandler.h"

#include "App/AppPreferences.h"
#include "Platform/LogCategories.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

#include <QPointer>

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
    if (!command) {
        qCInfo(lcApp) << "A link that is no command was refused";
        m_alerts.showWarning(L10n::tr("Unsupported URL"), L10n::tr("Vellumix cannot handle this URL."));
        emit linkHandled();
        return;
    }
    handleURLCommand(*command);
}

void URLCommandHandler::handleURLCommand(const VellumixURLCommand& command)
{
    const QPointer<URLCommandHandler> self(this);
    URLCommandExecutor& executor = urlCommandExecutor();
    if (const std::optional<QString> phrase = URLCommandExecutor::confirmableURLAction(command);
        phrase && m_preferences.confirmURLSchemeActions()) {
        const bool allowed = executor.confirmURLSchemeAction(*phrase);
        // The question runs its own event loop: the handler may have gone meanwhile.
        if (!self)
            return;
        if (!allowed) {
            emit linkHandled();
            return;
        }
    }
    executor.execute(command);
    emit linkHandled();
}

URLCommandExecutor& URLCommandHandler::urlCommandExecutor()
{
    if (!m_executor)
        m_executor = std::make_unique<URLCommandExecutor>(m_makeOperations());
    return *m_executor;
}
