/*
 * Gets one picture from the desktop's portal, whose method call returns only the path of a request
 * object; the result follows later as that object's Response signal. ask() works against one
 * deadline: it connects, predicts the request's path from its token, subscribes, calls, and then
 * takes messages off the connection until isResponseTo() accepts one for readResponse() to unpack.
 * An empty Outcome means notAsked, so the early returns need no further explanation.
 */
#include "Platform/Snapshot/PortalScreenshotCall.h"

#include "Platform/PortalAddress.h"
#include "Platform/ScreenshotPortalRequest.h"

#include <dbus/dbus.h>

#include <sys/random.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace PortalScreenshotCall {
namespace {

using PortalAddress::requestInterface;

// libdbus wants a private connection closed before its last reference is dropped; unref alone
// would not do.
struct CloseConnection
{
    void operator()(DBusConnection* bus) const
    {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
    }
};
struct UnrefMessage
{
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Connection = std::unique_ptr<DBusConnection, CloseConnection>;
using Message = std::unique_ptr<DBusMessage, UnrefMessage>;

// Pairs dbus_error_init with dbus_error_free. It cannot be copied, since two copies would free the
// same strings.
class Error
{
public:
    Error() { dbus_error_init(&m_error); }
    ~Error() { dbus_error_free(&m_error); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* get() { return &m_error; }
    bool isSet() const { return dbus_error_is_set(&m_error); }

private:
    DBusError m_error;
};

// The token becomes part of an object path, where only letters, digits and underscores are
// allowed; a word followed by a decimal number keeps to that.
std::string handleToken()
{
    uint32_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != sizeof random)
        random = uint32_t(reinterpret_cast<uintptr_t>(&random));
    return "vellumix" + std::to_string(random);
}

// Adds one {sv} entry to an open dictionary. `value` is the address of the value, so for a string
// it is the address of a char pointer, and `type` and `signature` must name the same type.
// Containers are closed innermost first, as libdbus requires.
void appendEntry(DBusMessageIter* dictionary, const char* key, int type, const char* signature, const void* value)
{
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_open_container(dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dictionary, &entry);
}

// Screenshot(s parent_window, a{sv} options), as the full command line asks it.
Message screenshotCall(const std::string& token)
{
    Message call(dbus_message_new_method_call(PortalAddress::service, PortalAddress::objectPath,
                                              ScreenshotPortalRequest::interface, ScreenshotPortalRequest::method));
    if (!call)
        return nullptr;
    DBusMessageIter arguments;
    DBusMessageIter options;
    const char* parentWindow = "";
    const char* tokenText = token.c_str();
    dbus_message_iter_init_append(call.get(), &arguments);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &parentWindow);
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &options);
    appendEntry(&options, "handle_token", DBUS_TYPE_STRING, "s", &tokenText);
    for (const ScreenshotPortalRequest::Option& option : ScreenshotPortalRequest::options) {
        // D-Bus booleans are four bytes wide, so the address of a one-byte bool must not be handed
        // over.
        const dbus_bool_t value = option.value;
        appendEntry(&options, option.key, DBUS_TYPE_BOOLEAN, "b", &value);
    }
    dbus_message_iter_close_container(&arguments, &options);
    return call;
}

// The rule may use the portal's well-known name, because the bus matches that against the name's
// current owner. The signals themselves carry the owner's unique name, which isResponseTo()
// compares.
std::string responseRule(const std::string& path)
{
    return std::string("type='signal',sender='") + PortalAddress::service + "',interface='" + requestInterface
        + "',member='Response',path='" + path + "'";
}

// The Response's code and the picture's URI (ua{sv}).
void readResponse(DBusMessage* response, Outcome& outcome)
{
    DBusMessageIter arguments;
    outcome.kind = Outcome::Kind::answered;
    // Stays in place when the arguments are malformed, so that such a Response does not pass for
    // success, which is 0 in the portal's interface.
    outcome.code = 2;
    if (!dbus_message_iter_init(response, &arguments) || dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_UINT32)
        return;
    dbus_uint32_t code = 2;
    dbus_message_iter_get_basic(&arguments, &code);
    outcome.code = code;
    // From here on the code stands, and a missing or odd dictionary just leaves the URI empty.
    if (!dbus_message_iter_next(&arguments) || dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY)
        return;
    DBusMessageIter results;
    dbus_message_iter_recurse(&arguments, &results);
    // Past the last entry the type becomes invalid, which ends the loop.
    for (; dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&results)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&results, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        // The order matters: the iterator moves from key to value only once the key has matched.
        if (std::strcmp(key, ScreenshotPortalRequest::uriKey) != 0 || !dbus_message_iter_next(&entry)
            || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        DBusMessageIter value;
        dbus_message_iter_recurse(&entry, &value);
        if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_STRING) {
            const char* uri = nullptr;
            dbus_message_iter_get_basic(&value, &uri);
            // Copied into the Outcome, since libdbus's string goes away with the message.
            outcome.uri = uri;
        }
    }
}

// The connection also receives messages that are not the answer, such as the bus's own signals, so
// sender and path are both checked. `otherPath` may be empty, which matches no object path.
bool isResponseTo(DBusMessage* message, const std::string& path, const std::string& otherPath, const char* portal)
{
    const char* sender = dbus_message_get_sender(message);
    const char* from = dbus_message_get_path(message);
    return dbus_message_is_signal(message, requestInterface, "Response") && sender && portal
        && std::strcmp(sender, portal) == 0 && from && (path == from || otherPath == from);
}

// Rounds up, so that 0.4 ms left is waited for as 1 ms and not taken for the end. A deadline
// already past gives 0, because libdbus reads -1 as waiting without limit.
int milliseconds(std::chrono::steady_clock::duration duration)
{
    return int(std::max<long long>(std::chrono::ceil<std::chrono::milliseconds>(duration).count(), 0));
}

}  // namespace

Outcome ask(std::chrono::milliseconds bound)
{
    // Covers the call and the wait for the Response together: time spent on the first is missing
    // from the second.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    Error error;
    // A connection of our own: a shared one could be closed by nobody, and would stay open for the process's life.
    const Connection bus(dbus_bus_get_private(DBUS_BUS_SESSION, error.get()));
    if (!bus)
        return {};
    // libdbus ends the process by default when a bus connection obtained this way is lost; here
    // the loss is to come back as a return value.
    dbus_connection_set_exit_on_disconnect(bus.get(), false);
    const std::string token = handleToken();
    const std::string predicted = PortalAddress::requestPath(dbus_bus_get_unique_name(bus.get()), token);
    // Subscribed before the call, so that an answer given at once is not missed; not waited for (the bus handles
    // the subscription before the call that follows it).
    dbus_bus_add_match(bus.get(), responseRule(predicted).c_str(), nullptr);
    const Message call = screenshotCall(token);
    if (!call)
        return {};
    // A Response that arrives while this blocks stays in the connection's queue, where the loop
    // below finds it.
    const Message reply(dbus_connection_send_with_reply_and_block(
        bus.get(), call.get(), std::max(milliseconds(deadline - std::chrono::steady_clock::now()), 1), error.get()));
    // Refused calls (no portal, no such method, an error) are left to the command line, which asks and explains.
    if (!reply || error.isSet())
        return {};
    // The reply's sender is the unique name of the process that took the call, the one whose
    // signals count.
    const std::string portal = dbus_message_get_sender(reply.get()) ? dbus_message_get_sender(reply.get()) : "";
    // Portals older than the handle_token option put the request elsewhere: the reply names it.
    std::string actual;
    // A reply without an object path leaves `actual` empty, and the predicted path alone is used.
    if (const char* path = nullptr;
        dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID) && path)
        actual = path;
    if (!actual.empty() && actual != predicted)
        dbus_bus_add_match(bus.get(), responseRule(actual).c_str(), nullptr);

    Outcome outcome;
    for (;;) {
        // The queue is emptied before each wait: dbus_connection_read_write waits for the socket
        // and would sleep past a message already taken in.
        while (const Message message = Message(dbus_connection_pop_message(bus.get()))) {
            if (isResponseTo(message.get(), predicted, actual, portal.c_str())) {
                readResponse(message.get(), outcome);
                return outcome;
            }
        }
        const int left = milliseconds(deadline - std::chrono::steady_clock::now());
        if (left <= 0)
            break;
        // The bus went away: the command line finds it gone and says so.
        if (!dbus_connection_read_write(bus.get(), left))
            return {};
    }
    // Ends the request, so that no dialog stays behind for a capture that has given up.
    const Message close(dbus_message_new_method_call(PortalAddress::service, actual.empty() ? predicted.c_str() : actual.c_str(),
                                                     requestInterface, "Close"));
    // Waiting up to a second for the reply makes sure that the message goes out before the
    // connection is closed; what the reply says makes no difference.
    if (close) {
        Error ignored;
        if (DBusMessage* closed = dbus_connection_send_with_reply_and_block(bus.get(), close.get(), 1000, ignored.get()))
            dbus_message_unref(closed);
    }
    outcome.kind = Outcome::Kind::unanswered;
    return outcome;
}

}  // namespace PortalScreenshotCall
