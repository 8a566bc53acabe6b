/*
 * Sends one portal method call and waits for its Response signal, either as a coroutine or in a
 * local event loop. A request goes through start(), which subscribes, sends and arms the deadline,
 * and ends in finish(), whichever of the error reply, the Response and the deadline comes first.
 * `m_running` marks the time between the two and makes later arrivals harmless. The outcome is
 * kept in `m_answer`, which resultsOf() turns into the result map or an exception.
 */
#include "Platform/Wayland/PortalRequest.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/PortalUnanswered.h"

#include <QAtomicInteger>
#include <QCoroSignal>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QRandomGenerator>

namespace {

const QString requestInterface = QString::fromLatin1(PortalAddress::requestInterface);
const QString responseSignal = QStringLiteral("Response");

}  // namespace

PortalRequest::PortalRequest(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Whatever the portal still shows for it is closed: nobody waits for its answer any more.
        m_bus.send(QDBusMessage::createMethodCall(service, m_path, requestInterface, QStringLiteral("Close")));
        Answer unanswered;
        unanswered.kind = Answer::Kind::unanswered;
        // Must follow the Close call, since finish() unsubscribes and so clears the `m_path` that
        // Close is sent to.
        finish(std::move(unanswered));
    });
}

PortalRequest::~PortalRequest()
{
    unsubscribe();
}

QString PortalRequest::uniqueToken()
{
    static QAtomicInteger<quint32> counter;
    static const quint32 salt = QRandomGenerator::system()->generate();
    // The salt is padded to eight hex digits and the counter starts at 1: with a salt of 0x1a2b
    // the first token is vellumix_00001a2b_1. The salt is drawn once per process, so two processes
    // are unlikely to produce the same tokens.
    return QStringLiteral("vellumix_%1_%2").arg(salt, 8, 16, QLatin1Char('0')).arg(++counter);
}

QString PortalRequest::requestPath(const QDBusConnection& bus, const QString& token)
{
    return QString::fromStdString(PortalAddress::requestPath(bus.baseService().toStdString(), token.toStdString()));
}

void PortalRequest::subscribe(const QString& path)
{
    // At most one path is subscribed at a time; moving to another drops the old one first.
    unsubscribe();
    m_path = path;
    m_bus.connect(service, m_path, requestInterface, responseSignal, this, SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::unsubscribe()
{
    if (m_path.isEmpty())
        return;
    m_bus.disconnect(service, m_path, requestInterface, responseSignal, this, SLOT(onResponse(uint, QVariantMap)));
    // An empty path means nothing is subscribed, so a second unsubscribe() does nothing.
    m_path.clear();
}

void PortalRequest::onResponse(uint response, const QVariantMap& results)
{
    if (!m_running)
        return;
    Answer answered;
    answered.kind = Answer::Kind::answered;
    answered.code = response;
    answered.results = results;
    finish(std::move(answered));
}

void PortalRequest::start(const Call& call, std::chrono::milliseconds timeout)
{
    m_answer = {};
    // Set before anything can fail, because finish() ignores an answer while no request is
    // running.
    m_running = true;
    if (!m_bus.isConnected()) {
        Answer noBus;
        // The kind is left at its default, noBus. finish() emits finished() before start() returns
        // here, which is why both callers look at `m_running` before they wait.
        noBus.errorMessage = m_bus.lastError().message();
        finish(std::move(noBus));
        return;
    }
    const QString token = uniqueToken();
    subscribe(requestPath(m_bus, token));

    QDBusMessage message = QDBusMessage::createMethodCall(service, objectPath, call.interface, call.method);
    QVariantMap options = call.options;
    options.insert(QStringLiteral("handle_token"), token);
    message.setArguments(call.leadingArguments + QVariantList{options} + call.trailingArguments);
    m_reply = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(message, int(timeout.count())));
    connect(m_reply.get(), &QDBusPendingCallWatcher::finished, this, [this] {
        const QDBusMessage reply = m_reply->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            Answer refused;
            refused.kind = Answer::Kind::refused;
            refused.errorName = reply.errorName();
            refused.errorMessage = reply.errorMessage();
            finish(std::move(refused));
            return;
        }
        // Portals older than the handle_token convention answer on a path of their own choosing.
        const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        // A reply without an object path gives an empty string here, and the predicted
        // subscription stays.
        if (!path.isEmpty() && path != m_path)
            subscribe(path);
    });
    m_deadline.start(timeout);
}

// The first caller wins and the rest return at the guard. The watcher is only disconnected, not
// deleted, because finish() may be running inside that watcher's own finished signal.
void PortalRequest::finish(Answer answer)
{
    if (!m_running)
        return;
    m_running = false;
    m_deadline.stop();
    // The reply, when it comes after all, changes nothing; the watcher goes with the next request or this one.
    if (m_reply)
        m_reply->disconnect(this);
    unsubscribe();
    // Stored before the signal, since whoever wakes on finished() reads `m_answer`.
    m_answer = std::move(answer);
    emit finished();
}

QCoro::Task<PortalRequest::Answer> PortalRequest::answer(const Call& call, std::chrono::milliseconds timeout)
{
    start(call, timeout);
    // If start() has already finished, the signal is gone and awaiting it would never end.
    if (m_running)
        co_await qCoro(this, &PortalRequest::finished);
    co_return m_answer;
}

QCoro::Task<QVariantMap> PortalRequest::results(const Call& call, std::chrono::milliseconds timeout)
{
    // Copied before the first suspension: `call` is a reference, and the caller's object need not
    // outlive it.
    const QString what = call.what;
    QCoro::Task<Answer> asked = answer(call, timeout);
    const Answer answered = co_await std::move(asked);
    co_return resultsOf(what, answered, timeout);
}

QVariantMap PortalRequest::run(const Call& call, std::chrono::milliseconds timeout)
{
    QEventLoop loop;
    // Connected before start(), though a quit() that comes before exec() has no effect; the
    // `m_running` check covers that case.
    connect(this, &PortalRequest::finished, &loop, &QEventLoop::quit);
    start(call, timeout);
    // The reply and the Response arrive as queued calls on this thread: the loop runs until the answer came, the
    // call failed or the deadline passed.
    if (m_running)
        loop.exec();
    return resultsOf(call.what, m_answer, timeout);
}

// Only an answered request with code 0 returns; every other outcome throws. Code 1 becomes
// cancelled, and any other code, such as the default 2, becomes readFailed. The bound is used for
// the message alone, in whole seconds: 30000 ms reads as 30 s.
QVariantMap PortalRequest::resultsOf(const QString& what, const Answer& answer, std::chrono::milliseconds timeout)
{
    switch (answer.kind) {
    case Answer::Kind::noBus:
        throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                                   QStringLiteral("no session bus to reach the desktop portal"));
    case Answer::Kind::refused:
        throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                                   QStringLiteral("the desktop portal refused %1: %2")
                                       .arg(what, answer.errorMessage.isEmpty() ? answer.errorName : answer.errorMessage));
    case Answer::Kind::unanswered:
        throw PortalUnanswered(QStringLiteral("the desktop did not answer %1 within %2 s").arg(what).arg(timeout.count() / 1000));
    case Answer::Kind::answered:
        break;
    }
    switch (answer.code) {
    case 0:
        return answer.results;
    case 1:
        // The person said no in the desktop's dialog.
        throw PlatformCaptureError(PlatformCaptureError::Kind::cancelled,
                                   QStringLiteral("%1 was declined in the desktop's dialog").arg(what));
    default:
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, QStringLiteral("the desktop refused %1").arg(what));
    }
}
