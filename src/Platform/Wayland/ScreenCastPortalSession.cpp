/*
 * Opens a screen sharing session with the desktop's ScreenCast portal and hands out the PipeWire
 * connection that carries its picture. start() makes the requests CreateSession, SelectSources and
 * Start in that order, each needing the answer to the one before, and keeps the session handle,
 * the streams and the restore token. openPipeWireRemote() works on that handle, so it comes after
 * start(). A handle that is not empty is what marks a session as open, and close() ends it and
 * clears the handle.
 */
#include "Platform/Wayland/ScreenCastPortalSession.h"

#include "Platform/LogCategories.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/PortalRequest.h"
#include "Platform/Wayland/PortalUnanswered.h"
#include "Platform/Wayland/ScreenShareRefusal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString screenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");

// Blocks the calling thread for up to 5 seconds. An error reply, a timeout and a value that is no
// number all give 0, so callers cannot tell them from a real 0.
quint32 portalProperty(const QDBusConnection& bus, const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(PortalRequest::service, PortalRequest::objectPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get.setArguments({screenCastInterface, name});
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    // Properties.Get wraps its value in a D-Bus variant, which has to be opened before the number
    // can be read.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
}

// The "streams" result of Start: a(ua{sv}).
std::vector<ScreenCastPortalSession::Stream> parseStreams(const QVariant& value)
{
    std::vector<ScreenCastPortalSession::Stream> streams;
    // A missing or differently typed result gives an empty list, which start() reports as no
    // stream.
    if (!value.canConvert<QDBusArgument>())
        return streams;
    // The argument is read like a cursor: each begin needs its matching end, in the order of the
    // signature, or the next stream is read from the wrong place.
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        ScreenCastPortalSession::Stream stream;
        QVariantMap properties;
        argument.beginStructure();
        argument >> stream.nodeId >> properties;
        argument.endStructure();
        // Reads a structure of two integers from the stream's properties. Nothing comes back when
        // the key is absent, and the stream then keeps its default for that field.
        const auto pair = [&](const QString& key) -> std::optional<QPoint> {
            const QVariant item = properties.value(key);
            if (!item.canConvert<QDBusArgument>())
                return std::nullopt;
            const QDBusArgument inner = item.value<QDBusArgument>();
            int first = 0;
            int second = 0;
            inner.beginStructure();
            inner >> first >> second;
            inner.endStructure();
            return QPoint(first, second);
        };
        if (const auto position = pair(QStringLiteral("position")))
            stream.position = *position;
        if (const auto size = pair(QStringLiteral("size")))
            stream.size = QSize(size->x(), size->y());
        // A portal that does not name the type is taken to share a monitor, whose bit is 1.
        stream.sourceType = properties.value(QStringLiteral("source_type"), quint32(1)).toUInt();
        streams.push_back(stream);
    }
    argument.endArray();
    return streams;
}

}  // namespace

ScreenCastPortalSession::ScreenCastPortalSession(QDBusConnection bus, Timeouts timeouts)
    : m_bus(std::move(bus))
    , m_timeouts(timeouts)
{
}

// The desktop is told to end the session here, so sharing does not outlast this object.
ScreenCastPortalSession::~ScreenCastPortalSession()
{
    close();
}

ScreenCastPortalSession::Offer ScreenCastPortalSession::offer(const QDBusConnection& bus)
{
    Offer offer;
    offer.version = portalProperty(bus, QStringLiteral("version"));
    // Version 0 stands for no usable portal; stopping here spares two more calls that could each
    // block for 5 seconds.
    if (offer.version == 0)
        return offer;
    offer.sourceTypes = portalProperty(bus, QStringLiteral("AvailableSourceTypes"));
    offer.cursorModes = portalProperty(bus, QStringLiteral("AvailableCursorModes"));
    return offer;
}

// Blocks through all the steps and throws when one fails. A failure after CreateSession leaves the
// handle set, so that close(), the next start() or the destructor can still end the half-made
// session.
void ScreenCastPortalSession::start(const Request& request)
{
    // One object holds one session at a time: an earlier one is ended before its handle is
    // overwritten.
    close();
    const Offer offered = offer(m_bus);
    if (offered.version == 0)
        throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                                   QStringLiteral("this desktop has no screen-sharing portal: install xdg-desktop-portal "
                                                  "and the portal backend of your desktop, then try again"));
    // The offered types are a bit mask: an offer of 1 against a requested bit of 2 gives 0, and
    // the request stops before the desktop is asked for a session.
    if (!(offered.sourceTypes & request.source))
        throw PlatformCaptureError(PlatformCaptureError::Kind::noSource,
                                   request.source == window
                                       ? QStringLiteral("this desktop's screen sharing portal cannot share a single window")
                                       : QStringLiteral("this desktop's screen sharing portal cannot share a screen"));
    // A desktop that cannot leave the pointer out (or draw it in) streams it its own way.
    quint32 cursor = request.cursor;
    // Zero means that cursor_mode is left out of the options below, since a mode that was not
    // offered could make the portal reject the request. A failed property read also gives 0 and
    // ends up here.
    if (!(offered.cursorModes & cursor))
        cursor = 0;

    PortalRequest portal(m_bus);
    PortalRequest::Call create;
    create.interface = screenCastInterface;
    create.method = QStringLiteral("CreateSession");
    create.options.insert(QStringLiteral("session_handle_token"), PortalRequest::uniqueToken());
    create.what = QStringLiteral("creating a screen sharing session");
    const QVariantMap created = portal.run(create, m_timeouts.step);
    m_sessionHandle = created.value(QStringLiteral("session_handle")).toString();
    // The handle may arrive as a string or as an object path. toString() gives nothing for an
    // object path, hence the second reading.
    if (m_sessionHandle.isEmpty())
        m_sessionHandle = created.value(QStringLiteral("session_handle")).value<QDBusObjectPath>().path();
    if (m_sessionHandle.isEmpty())
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("the screen sharing portal created no session"));

    PortalRequest::Call select;
    select.interface = screenCastInterface;
    select.method = QStringLiteral("SelectSources");
    select.leadingArguments = {QVariant::fromValue(QDBusObjectPath(m_sessionHandle))};
    select.options.insert(QStringLiteral("types"), quint32(request.source));
    select.options.insert(QStringLiteral("multiple"), false);
    if (cursor != 0)
        select.options.insert(QStringLiteral("cursor_mode"), cursor);
    // Restore tokens exist from version 4 of the interface.
    if (request.persists && offered.version >= 4) {
        // Mode 2 asks for a grant that lasts until it is revoked; the token for using it again
        // comes with the answer to Start. An older portal gets neither option, so its session is
        // for this time only.
        select.options.insert(QStringLiteral("persist_mode"), quint32(2));
        if (!request.restoreToken.isEmpty())
            select.options.insert(QStringLiteral("restore_token"), request.restoreToken);
    }
    select.what = QStringLiteral("choosing what to share");
    try {
        portal.run(select, m_timeouts.step);
    } catch (const PlatformCaptureError& error) {
        // Without a token there is nothing to drop and try again, so the failure goes to the
        // caller. This also ends the recursion below after one more round.
        if (request.restoreToken.isEmpty())
            throw;
        // A token the portal will not take (from another desktop, or damaged) only costs the person the question
        // a first start asks.
        qCInfo(lcCapture) << "the stored screen sharing grant was not taken, asking again:" << error.reason();
        // Only the token is dropped: `persists` stays as it was, so the new round can earn a fresh
        // token. The nested start() first closes the session made above and builds another.
        Request fresh = request;
        fresh.restoreToken.clear();
        start(fresh);
        // The nested call has done the whole handshake; going on would send Start a second time
        // for its session.
        return;
    }

    PortalRequest::Call startCall;
    startCall.interface = screenCastInterface;
    startCall.method = QStringLiteral("Start");
    startCall.leadingArguments = {QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), QString()};
    startCall.what = QStringLiteral("starting screen sharing");
    QVariantMap started;
    try {
        // This step has its own time limit, as the desktop may be showing the person its question
        // meanwhile.
        started = portal.run(startCall, m_timeouts.start);
    } catch (const PortalUnanswered&) {
        // Must stand before the broader catch: PortalUnanswered is a PlatformCaptureError of kind
        // readFailed, and would otherwise be reported as a refusal although nobody refused.
        throw;
    } catch (const PlatformCaptureError& error) {
        // Only readFailed is reworded as a refusal; other kinds keep their own reason.
        if (error.kind() != PlatformCaptureError::Kind::readFailed)
            throw;
        // A portal that refuses without asking anyone is one that cannot share here: what the person can do about it.
        throw ScreenShareRefusal(QString::fromLatin1(QT_TRANSLATE_NOOP("L10n",
            "the desktop refused to share the screen. Where it did not ask you first, its screen-sharing portal does not "
            "work in this session (xdg-desktop-portal-wlr, for one, needs a GPU): check that sharing the screen works in "
            "another program, or run vellumix doctor, which tries it, then try again")));
    }
    m_streams = parseStreams(started.value(QStringLiteral("streams")));
    // Replaces the token of an earlier start, and is empty when the portal granted none.
    m_restoreToken = started.value(QStringLiteral("restore_token")).toString();
    if (m_streams.empty())
        throw PlatformCaptureError(PlatformCaptureError::Kind::noSource,
                                   QStringLiteral("the screen sharing portal started no stream"));
    qCDebug(lcCapture) << "screen sharing started:" << m_streams.size() << "stream(s), node" << m_streams.front().nodeId
                       << "size" << m_streams.front().size << "restorable:" << !m_restoreToken.isEmpty();
}

// The caller owns the returned descriptor and has to close it; close() does not.
int ScreenCastPortalSession::openPipeWireRemote()
{
    if (m_sessionHandle.isEmpty())
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("screen sharing has not started"));
    QDBusMessage open = QDBusMessage::createMethodCall(PortalRequest::service, PortalRequest::objectPath,
                                                       screenCastInterface, QStringLiteral("OpenPipeWireRemote"));
    open.setArguments({QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), QVariantMap()});
    // Unlike the handshake steps, this method answers in its direct reply, so it is a plain
    // blocking call without PortalRequest.
    const QDBusReply<QDBusUnixFileDescriptor> reply = m_bus.call(open, QDBus::Block, int(m_timeouts.step.count()));
    // Two different failures: an error reply, and a reply whose descriptor is not usable.
    if (!reply.isValid() || !reply.value().isValid())
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("the screen sharing portal gave no PipeWire connection: %1")
                                       .arg(reply.error().message()));
    // The descriptor object closes its own copy.
    const int fd = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    // The copy is numbered 3 or higher, clear of the standard streams, and is not inherited by
    // programs this process executes. A negative number means that no copy could be made.
    if (fd < 0)
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("the PipeWire connection could not be kept"));
    return fd;
}

// May be called at any time and repeatedly: without a handle it does nothing. The restore token is
// left in place, since it is meant for a later session.
void ScreenCastPortalSession::close()
{
    if (m_sessionHandle.isEmpty())
        return;
    // Sent without waiting for a reply, so closing, also from the destructor, does not block on
    // the desktop.
    m_bus.send(QDBusMessage::createMethodCall(PortalRequest::service, m_sessionHandle,
                                              QStringLiteral("org.freedesktop.portal.Session"),
                                              QStringLiteral("Close")));
    m_sessionHandle.clear();
    m_streams.clear();
}
