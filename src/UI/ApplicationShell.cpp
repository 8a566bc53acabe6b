/*
 * Settles whether a launch becomes the session's instance, then runs that instance's links and its
 * quit. The two static functions need no shell object: they turn what the session bus reports into
 * an exit status, or into nothing when the launch goes on. The constructor adds the quit step,
 * queues the command line's links for the event loop and claims the bus name. The start callback
 * runs at once without a bus or when the claim calls for no wait, otherwise after the wait for the
 * predecessor. Bus signals are turned into quits, window requests and links.
 */
#include "UI/ApplicationShell.h"

#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "App/InstanceClaim.h"
#include "History/CaptureHistoryStore.h"
#include "Platform/BundleInfo.h"
#include "Platform/LogCategories.h"
#include "Platform/SessionBusInstance.h"
#include "UI/Editor/AnnotationEditorPresenter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

// Stores the image, then says so (whether or not the history took it: the quit goes on either way).
QCoro::Task<> keepInHistory(const std::function<QCoro::Task<std::optional<CaptureHistoryItem>>()>& storeImage,
                            const std::function<void()>& whenKept)
{
    // Copied before the first suspension: the caller's arguments are gone by then.
    const auto store = storeImage;
    const auto kept = whenKept;
    const std::optional<CaptureHistoryItem> item = co_await store();
    if (!item)
        qCWarning(lcApp) << "The annotations kept at quit could not be written to the history";
    kept();
}

}  // namespace

// A failed delivery is treated like an absent instance: both give nothing, so the launch carries
// on, and a shell built from the same arguments announces the links itself.
std::optional<int> ApplicationShell::deliverToRunningInstance(const LaunchArguments& launch)
{
    if (!launch.deliversLinkOnly)
        return std::nullopt;
    switch (SessionBusInstance::forwardLinks(launch.urls, BundleInfo::identifier)) {
    case SessionBusInstance::Delivery::delivered:
        return 0;
    case SessionBusInstance::Delivery::busy:
        std::fprintf(stderr, "vellumix: %s\n", SessionBusLinkForwarder::busyInstanceMessage);
        return SessionBusLinkForwarder::busyInstanceStatus;
    case SessionBusInstance::Delivery::ended:
        std::fprintf(stderr, "vellumix: %s\n", SessionBusLinkForwarder::endedInstanceMessage);
        return SessionBusLinkForwarder::endedInstanceStatus;
    case SessionBusInstance::Delivery::noInstance:
    case SessionBusInstance::Delivery::failed:
        break;
    }
    return std::nullopt;
}

std::optional<int> ApplicationShell::refuseToReplaceBusyInstance()
{
    const std::optional<quint32> busy = SessionBusInstance::busyOwner(BundleInfo::identifier);
    if (!busy)
        return std::nullopt;
    // The wait is printed in whole seconds; the integer division drops any rest, so 2500 ms would
    // read as 2 s.
    std::fprintf(stderr,
                 "vellumix: the running Vellumix (process %u) is busy and has not answered for %d s; it is left "
                 "running. Start again once it is free, or end that process if it never is.\n",
                 unsigned(*busy), SessionBusLinkForwarder::answerTimeoutMs / 1000);
    return SessionBusLinkForwarder::busyInstanceStatus;
}

ApplicationShell::ApplicationShell(LaunchArguments launch, AppState& state, AppPreferences& preferences,
                                   CaptureHistoryStore& history, AnnotationEditorPresenter& editor,
                                   std::function<void()> whenOwned, QObject* parent)
    : QObject(parent)
    , m_launch(std::move(launch))
    , m_state(state)
    , m_editor(editor)
    , m_whenOwned(std::move(whenOwned))
    , m_quit(std::make_unique<ApplicationQuit>())
{
    // Comes before the claim because claimInstance() may run `whenOwned` before it returns: a quit
    // requested from there already finds the editor's step.
    makeQuitSteps(preferences, history);
    // Left to the event loop so that the shell's creator can connect to linkReceived first;
    // emitted here, the signal would reach nobody. With `this` as context, the call is dropped if
    // the shell is destroyed before it runs.
    QTimer::singleShot(0, this, [this] { postLinks(m_launch.urls); });
    claimInstance();
}

// Defined here because the header only forward-declares SessionBusInstance, and unique_ptr needs
// the complete type to delete it.
ApplicationShell::~ApplicationShell() = default;

void ApplicationShell::claimInstance()
{
    if (!SessionBusInstance::isBusAvailable()) {
        qCWarning(lcApp) << "No session bus: running without the single-instance guard";
        startInstance();
        return;
    }
    m_instance = std::make_unique<SessionBusInstance>(BundleInfo::identifier);
    // Puts the quit off to the event loop, so that it doesn't run inside a signal that m_instance
    // is still emitting.
    const auto quitSoon = [this] {
        QTimer::singleShot(0, this, [this] { quit(ApplicationQuit::Kind::unattended); });
    };
    // The signals are connected before claim() is called, so one raised during the claim is not
    // missed.
    connect(m_instance.get(), &SessionBusInstance::nameLost, this, [quitSoon] {
        qCInfo(lcApp) << "A newer instance started: quitting";
        quitSoon();
    });
    connect(m_instance.get(), &SessionBusInstance::claimReceived, this, [quitSoon](const QVariantMap& claim) {
        if (InstanceClaim::endsInstance(claim, QCoreApplication::applicationPid()))
            quitSoon();
    });
    connect(m_instance.get(), &SessionBusInstance::openRequested, this, &ApplicationShell::postLinks);
    connect(m_instance.get(), &SessionBusInstance::actionRequested, this, [this](const QString& action) {
        if (action == QLatin1String("quit"))
            QTimer::singleShot(0, this, [this] { quit(ApplicationQuit::Kind::unattended); });
        else if (action == QLatin1String("open-history"))
            m_state.historyWindow.request();
        else if (action == QLatin1String("open-settings"))
            m_state.settingsWindow.request(std::nullopt);
    });
    // False means there is nothing to wait for, so the start callback runs before the constructor
    // returns.
    if (!m_instance->claim()) {
        startInstance();
        return;
    }
    // Sent before the wait begins, so that an instance which ends on hearing the claim can do so
    // within that wait.
    m_instance->broadcastClaim(InstanceClaim::make(QCoreApplication::applicationPid()));
    // The callback's flag is ignored: whatever the outcome of the wait, owning the name is what
    // decides about the start.
    m_instance->whenPredecessorEnded(std::chrono::milliseconds(predecessorWaitMs), [this](bool) {
        // A launch that claimed right after this one has taken over: this instance only quits.
        if (m_instance->ownsName())
            startInstance();
    });
}

// The exchange empties the member before the callback runs, so a second call, even one made from
// within the callback, does nothing. An empty callback is skipped.
void ApplicationShell::startInstance()
{
    if (const std::function<void()> owned = std::exchange(m_whenOwned, nullptr))
        owned();
}

void ApplicationShell::quit(ApplicationQuit::Kind kind)
{
    m_quit->request(kind);
}

void ApplicationShell::makeQuitSteps(AppPreferences& preferences, CaptureHistoryStore& history)
{
    // Unsaved annotations kept at quit become the history's newest item, offered again as a thumbnail at the
    // next launch: where a person looks for the last screenshot.
    CaptureHistoryStore* store = &history;
    // The steps hold plain pointers, so the store and the preferences must outlive them. The
    // limits are read when an image is stored, so a preference changed since the start counts.
    AppPreferences* limits = &preferences;
    AnnotationEditorPresenter::KeepImage keep = [store, limits](const QImage& image, std::function<void()> kept) {
        // Captures the image by value: QImage shares its pixels, so this costs little and keeps
        // them alive while the coroutine is suspended.
        std::function<QCoro::Task<std::optional<CaptureHistoryItem>>()> add = [store, limits, image] {
            const bool annotated = true;  // the editor keeps a picture only when the person drew on it
            return store->addQuickAccessItem(image, limits->historyMaxCount(), limits->historyMaxAgeDays(), annotated);
        };
        // The task is not awaited; the coroutine runs on by itself and reports its end through
        // `kept`.
        keepInHistory(add, kept);
    };
    m_quit->addStep([this, keep](ApplicationQuit::Kind kind, std::function<void(bool)> proceed) {
        m_editor.prepareForQuit(kind == ApplicationQuit::Kind::asked, keep, std::move(proceed));
    });
}

void ApplicationShell::postLinks(const QStringList& urls)
{
    for (const QString& text : urls) {
        const QUrl url(text, QUrl::TolerantMode);
        if (!url.isValid())
            continue;  // dropped without a word, as an unreadable link event would be
        // Only the scheme is logged, which keeps the rest of the link, and any data in it, out of
        // the log.
        qCDebug(lcApp) << "Link received for" << url.scheme();
        emit linkReceived(url);
    }
}
