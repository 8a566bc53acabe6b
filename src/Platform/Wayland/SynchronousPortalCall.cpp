/*
 * Makes a portal request look like an ordinary blocking function. call starts a thread, waits for
 * it to end and turns the Outcome it left into a return value or an exception. On that thread
 * runRequest opens a bus connection of its own, subscribes, sends the method and runs a local
 * event loop, so the Response signal can be delivered while the caller's own loop stands still.
 */
#include "Platform/Wayland/SynchronousPortalCall.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/DesktopPortalAddress.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

namespace {

const QString& portalService = DesktopPortalAddress::service;
const QString& portalPath = DesktopPortalAddress::objectPath;
using DesktopPortalAddress::requestInterface;

// Carries the result from the request's thread to the caller's. Failures are stored as kind and
// text instead of thrown, because an exception must not leave a thread's function; call throws
// them on the caller's side. A set response means the portal answered, and the failure fields
// count only without one.
struct Outcome
{
    std::optional<PortalResponse> response;
    PlatformCaptureError::Kind failureKind = PlatformCaptureError::Kind::readFailed;
    QString failure;
};

// Qt keeps connections by name and hands back the existing one when a name is used again, so each
// request needs a new name to get a connection of its own. The counter is atomic because several
// requests may start at once on different threads.
QString connectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("vellumix-portal-request-%1").arg(++counter);
}

bool subscribe(QDBusConnection& bus, const QString& path, PortalResponseReceiver& receiver)
{
    // The slot is found by its text signature at run time, so a changed parameter list in the
    // receiver would not be caught by the compiler.
    return bus.connect(portalService, path, requestInterface, QStringLiteral("Response"), &receiver,
                       SLOT(onResponse(uint, QVariantMap)));
}

// Runs on the request's own thread.
void runRequest(Outcome& outcome, const QString& interface, const QString& method, const QVariantList& arguments,
                QVariantMap options, std::chrono::milliseconds bound)
{
    // One deadline covers connecting, the call and the wait for the answer; each step gets what
    // the earlier ones left. With a bound of 5000 ms and 1200 ms already spent, the event loop
    // waits at most 3800 ms.
    const QDeadlineTimer deadline(bound);
    const QString name = connectionName();
    {
        // The inner block ends the life of bus, receiver and loop before the connection is dropped
        // by name at the end of the function.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (!bus.isConnected()) {
            outcome.failureKind = PlatformCaptureError::Kind::displayUnavailable;
            outcome.failure = QStringLiteral("the session bus cannot be reached, so the desktop portal cannot "
                                             "be asked (%1)")
                                  .arg(bus.lastError().message());
        } else {
            const QString token = QStringLiteral("vellumix%1").arg(QRandomGenerator::global()->generate());
            // The same token goes into the options and into the predicted path; if they differed,
            // the subscription would listen in the wrong place. The map is this function's own
            // copy.
            options.insert(QStringLiteral("handle_token"), token);
            PortalResponseReceiver receiver;
            QEventLoop loop;
            QObject::connect(&receiver, &PortalResponseReceiver::received, &loop, &QEventLoop::quit);
            // Subscribed before the call, so that an answer given at once is not missed.
            const QString predicted = SynchronousPortalCall::requestPath(bus.baseService(), token);
            subscribe(bus, predicted, receiver);
            QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, interface, method);
            message.setArguments(QVariantList(arguments) << options);
            // Blocks without running an event loop, so a Response that comes meanwhile waits in
            // the queue until loop.exec below. The floor of 1 ms keeps the timeout positive once
            // the deadline has passed.
            const QDBusMessage reply = bus.call(message, QDBus::Block, int(std::max<qint64>(deadline.remainingTime(), 1)));
            if (reply.type() != QDBusMessage::ReplyMessage) {
                // These three errors mean that nothing on the bus offers the method, which is
                // reported as displayUnavailable; any other error reply becomes readFailed.
                const bool missing = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
                    || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")
                    || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface");
                outcome.failureKind = missing ? PlatformCaptureError::Kind::displayUnavailable
                                              : PlatformCaptureError::Kind::readFailed;
                outcome.failure = missing ? QStringLiteral("the desktop offers no %1 portal (%2)").arg(interface, reply.errorMessage())
                                          : QStringLiteral("the %1 portal failed: %2").arg(interface, reply.errorMessage());
            } else {
                // Portals older than the handle_token option put the request elsewhere: the reply names it.
                const QString actual = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
                // The predicted path stays subscribed as well, so the receiver hears an answer on
                // either one.
                if (!actual.isEmpty() && actual != predicted)
                    subscribe(bus, actual, receiver);
                // A quit sent before exec has no effect on it, so the loop is entered only while
                // the answer is still outstanding and time is left.
                if (!receiver.answered() && !deadline.hasExpired()) {
                    QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)), &loop,
                                       &QEventLoop::quit);
                    loop.exec();
                }
                // Decided by the receiver and not by what ended the loop. The response is passed
                // on whatever its code, so a cancel or a refusal also counts as answered here;
                // telling them apart is the caller's part.
                if (receiver.answered()) {
                    outcome.response = receiver.response();
                } else {
                    // A portal that never answers is as good as none: not a permission the person could give.
                    outcome.failureKind = PlatformCaptureError::Kind::displayUnavailable;
                    outcome.failure = SynchronousPortalCall::unansweredReason(interface, bound);
                    // Ends the request, so that no dialog stays behind for a capture that has given up.
                    QDBusMessage close = QDBusMessage::createMethodCall(
                        portalService, actual.isEmpty() ? predicted : actual, requestInterface, QStringLiteral("Close"));
                    // Waits up to 1000 ms for the portal to take the Close, which keeps the
                    // connection open that long. The reply is not looked at, since the outcome is
                    // already settled.
                    bus.call(close, QDBus::Block, 1000);
                }
            }
        }
    }
    // Qt holds a named connection until it is dropped by name; without this every request would
    // leave one open.
    QDBusConnection::disconnectFromBus(name);
}

}  // namespace

namespace SynchronousPortalCall {

QString requestPath(const QString& uniqueName, const QString& token)
{
    return DesktopPortalAddress::requestPath(uniqueName, token);
}

QString unansweredReason(const QString& interface, std::chrono::milliseconds bound)
{
    // Divided as a double, so 2500 ms reads as 2.5 seconds.
    return QStringLiteral("the %1 portal did not answer within %2 seconds").arg(interface).arg(double(bound.count()) / 1000.0);
}

PortalResponse call(const QString& interface, const QString& method, const QVariantList& arguments,
                    QVariantMap options, std::chrono::milliseconds bound)
{
    // Qt's bus connections and the thread's event loop need the application object.
    if (!QCoreApplication::instance())
        throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                                   QStringLiteral("the desktop portal cannot be asked before the program has started"));
    // Shared with the thread's function, which holds its own reference to it along with copies of
    // the arguments.
    auto outcome = std::make_shared<Outcome>();
    // The thread ends by itself within the bound: every wait on it is bounded.
    std::unique_ptr<QThread> thread(QThread::create(
        [outcome, interface, method, arguments, options, bound] {
            runRequest(*outcome, interface, method, arguments, options, bound);
        }));
    thread->setObjectName(QStringLiteral("PortalCall"));
    thread->start();
    // Once this returns the thread has ended, so the outcome can be read without a lock. The
    // calling thread handles no events while it waits here.
    thread->wait();
    if (!outcome->response)
        throw PlatformCaptureError(outcome->failureKind, outcome->failure);
    return *outcome->response;
}

}  // namespace SynchronousPortalCall
