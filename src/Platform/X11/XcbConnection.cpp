/*
 * Wraps an xcb connection together with the screen it was opened for. open() hands out an object
 * only after both have been checked, so the other methods use them without testing. Atom and
 * extension queries wait for the server's answer; atoms are then cached under a mutex.
 */
#include "Platform/X11/XcbConnection.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>

namespace {

QString noDisplayReason()
{
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return wayland ? QStringLiteral("this is a Wayland session without an X display; Vellumix captures through X11")
                       : QStringLiteral("no X display (DISPLAY is not set)");
    }
    return QStringLiteral("cannot connect to the X display %1").arg(qEnvironmentVariable("DISPLAY"));
}

}  // namespace

XcbConnection::XcbConnection(xcb_connection_t* connection, xcb_screen_t* screen)
    : m_connection(connection)
    , m_screen(screen)
{
}

XcbConnection::~XcbConnection()
{
    // Also frees the setup data that m_screen points into.
    xcb_disconnect(m_connection);
}

std::unique_ptr<XcbConnection> XcbConnection::open(QString* reason, const QString& displayName)
{
    const QByteArray name = displayName.toLocal8Bit();
    if (displayName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")) {
        if (reason)
            *reason = noDisplayReason();
        return nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName.isEmpty() ? nullptr : name.constData(), &screenNumber);
    // xcb_connect reports failure through an error state, and even a failed connection has to be
    // disconnected to free it.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        if (reason)
            *reason = noDisplayReason();
        return nullptr;
    }
    // Walks to the screen that the display name chose: for ":0.1" the number is 1, so one step
    // leads to the second root. If the number is too high, rem runs down to 0 and the connection
    // is given up.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem || !it.data) {
        xcb_disconnect(connection);
        if (reason)
            *reason = noDisplayReason();
        return nullptr;
    }
    return std::unique_ptr<XcbConnection>(new XcbConnection(connection, it.data));
}

xcb_atom_t XcbConnection::atom(const char* name)
{
    // Held during the round trip too, so that two threads asking for the same name do not both
    // intern it.
    std::lock_guard lock(m_atomsMutex);
    const QByteArray key(name);
    const auto found = m_atoms.constFind(key);
    if (found != m_atoms.constEnd())
        return *found;
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(key.size()), key.constData()), nullptr);
    // A failed reply is cached as well, so that name stays XCB_ATOM_NONE for the life of this
    // connection.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    m_atoms.insert(key, atom);
    return atom;
}

bool XcbConnection::hasExtension(const char* name) const
{
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}
