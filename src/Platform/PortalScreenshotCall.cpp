/*
 * Makes one portal call and waits for the signal that answers it, all on a private bus connection.
 * ask() predicts the request's path from its token, subscribes to it, sends the call, then pops
 * queued messages until a Response from the replying connection matches the predicted path or the
 * one named in the reply. One deadline, set at entry, covers the call and the wait together. Small
 * owners release the connection, messages and errors on every return.
 */
#include "Platform/PortalScreenshotCall.h"

#include "Platform/PortalAddress.h"

#include <dbus/dbus.h>

#include <sys/random.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace PortalScreenshotCall {
namespace {

using PortalAddress::requestInterface;
using PortalScreenshotRequest::Answer;

// libdbus requires a private connection to be closed before its last reference is dropped; the
// unref alone would not close it.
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
using BusConnection = std::unique_ptr<DBusConnection, CloseConnection>;
using BusMessage = std::unique_ptr<DBusMessage, UnrefMessage>;

// Owns the name and message libdbus allocates for a failure. Not copyable, because two copies
// would free the same strings twice.
class BusError
{
public:
    BusError() { dbus_error_init(&m_error); }
    ~BusError() { dbus_error_free(&m_error); }
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    DBusError* get() { return &m_error; }
    bool isSet() const { return dbus_error_is_set(&m_error); }

private:
    DBusError m_error;
};

// The token becomes the last element of an object path, so it holds only letters and digits: a
// random 7 gives "vellumix7". When getrandom does not fill all four bytes, the low 32 bits of a
// stack address are used.
std::string handleToken()
{
    uint32_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != sizeof random)
        random = uint32_t(reinterpret_cast<uintptr_t>(&random));
    return "vellumix" + std::to_string(random);
}

// Appends one {sv} entry. `value` is the address of the value, so for a string it points to a char
// pointer, and `signature` must describe the same type as `type` ("b" with DBUS_TYPE_BOOLEAN). The
// variant is closed before the entry, as containers must close from the inside out.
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

// Screenshot(s parent_window, a{sv} options).
BusMessage screenshotMessage(const std::string& token)
{
    BusMessage call(dbus_message_new_method_call(PortalAddress::service, PortalAddress::objectPath,
                                              PortalScreenshotRequest::interface, PortalScreenshotRequest::method));
    // Null only when libdbus runs out of memory; ask() reports it as refused, without error text.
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
    for (const PortalScreenshotRequest::Option& option : PortalScreenshotRequest::options) {
        // libdbus reads a boolean as a 32-bit dbus_bool_t; the address of the one-byte bool itself
        // would make it read past the value.
        const dbus_bool_t value = option.value;
        appendEntry(&options, option.key, DBUS_TYPE_BOOLEAN, "b", &value);
    }
    dbus_message_iter_close_container(&arguments, &options);
    return call;
}

// The rule narrows delivery to one signal on one object path. Its sender is the portal's
// well-known name, which the bus resolves to the current owner.
std::string responseRule(const std::string& path)
{
    std::string rule("type='signal',sender='");
    rule.append(PortalAddress::service).append("',interface='").append(requestInterface);
    rule.append("',member='Response',path='").append(path).append("'");
    return rule;
}

// The Response's code and the picture's URI (ua{sv}).
void readResponse(DBusMessage* response, Answer& answer)
{
    DBusMessageIter arguments;
    answer.kind = Answer::Kind::answered;
    // A Response without a readable code keeps 2, which verdict() counts as refused rather than as
    // a picture.
    answer.code = 2;
    if (!dbus_message_iter_init(response, &arguments) || dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_UINT32)
        return;
    dbus_uint32_t code = 2;
    dbus_message_iter_get_basic(&arguments, &code);
    answer.code = code;
    if (!dbus_message_iter_next(&arguments) || dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY)
        return;
    DBusMessageIter results;
    dbus_message_iter_recurse(&arguments, &results);
    // Other keys and values of unexpected types are skipped, so a missing "uri" leaves answer.uri
    // empty while the code still stands.
    for (; dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&results)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&results, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (std::strcmp(key, PortalScreenshotRequest::uriKey) != 0 || !dbus_message_iter_next(&entry)
            || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        DBusMessageIter value;
        dbus_message_iter_recurse(&entry, &value);
        if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_STRING) {
            const char* uri = nullptr;
            dbus_message_iter_get_basic(&value, &uri);
            // The text belongs to the message, which the caller frees on return, so it is copied
            // here.
            answer.uri = uri;
        }
    }
}

// Signals carry the sender's unique name, so `portal` must be the one taken from the reply, not
// the well-known name. An empty `otherPath` matches nothing, as a signal's path is never empty.
bool isResponseTo(DBusMessage* message, const std::string& path, const std::string& otherPath, const char* portal)
{
    const char* sender = dbus_message_get_sender(message);
    const char* from = dbus_message_get_path(message);
    return dbus_message_is_signal(message, requestInterface, "Response") && sender && portal
        && std::strcmp(sender, portal) == 0 && from && (path == from || otherPath == from);
}

// Rounds up, so 0.3 ms left still waits 1 ms instead of ending the wait early; a time already past
// gives 0.
int millisecondsUntil(std::chrono::steady_clock::duration duration)
{
    return int(std::max<long long>(std::chrono::ceil<std::chrono::milliseconds>(duration).count(), 0));
}

// Why a call failed, as the bus said it.
Answer callFailure(Answer::Kind kind, BusError& error)
{
    Answer answer;
    answer.kind = kind;
    if (error.isSet()) {
        answer.errorName = error.get()->name ? error.get()->name : "";
        answer.errorMessage = error.get()->message ? error.get()->message : "";
    }
    return answer;
}

}  // namespace

Answer ask(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    BusError error;
    // A connection of our own: a shared one could be closed by nobody, and would stay open for the process's life.
    const BusConnection bus(dbus_bus_get_private(DBUS_BUS_SESSION, error.get()));
    if (!bus)
        return callFailure(Answer::Kind::noBus, error);
    // Bus connections made by libdbus end the whole process on a disconnect by default; here a
    // lost bus has to come back as an answer.
    dbus_connection_set_exit_on_disconnect(bus.get(), false);
    const std::string token = handleToken();
    const std::string predicted = PortalAddress::requestPath(dbus_bus_get_unique_name(bus.get()), token);
    // Subscribed before the call, so that an answer given at once is not missed; not waited for (the bus handles
    // the subscription before the call that follows it).
    dbus_bus_add_match(bus.get(), responseRule(predicted).c_str(), nullptr);
    const BusMessage call = screenshotMessage(token);
    if (!call)
        return callFailure(Answer::Kind::refused, error);
    // At least 1 ms, so that the timeout stays positive even when connecting has used up the
    // bound. Signals that arrive while this blocks stay queued for the loop below.
    const BusMessage reply(dbus_connection_send_with_reply_and_block(
        bus.get(), call.get(), std::max(millisecondsUntil(deadline - std::chrono::steady_clock::now()), 1), error.get()));
    if (!reply || error.isSet())
        return callFailure(Answer::Kind::refused, error);
    // The unique name of whoever answered the call; only its signals are accepted as the Response.
    const std::string portal = dbus_message_get_sender(reply.get()) ? dbus_message_get_sender(reply.get()) : "";
    // Portals older than the handle_token option put the request elsewhere: the reply names it.
    std::string actual;
    if (const char* path = nullptr;
        dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID) && path)
        actual = path;
    if (!actual.empty() && actual != predicted)
        dbus_bus_add_match(bus.get(), responseRule(actual).c_str(), nullptr);

    Answer answer;
    for (;;) {
        // The queue is emptied before any wait on the socket: a Response that came during the call
        // is already here, and waiting first could sleep with the answer in hand.
        while (const BusMessage message = BusMessage(dbus_connection_pop_message(bus.get()))) {
            if (isResponseTo(message.get(), predicted, actual, portal.c_str())) {
                readResponse(message.get(), answer);
                return answer;
            }
        }
        const int left = millisecondsUntil(deadline - std::chrono::steady_clock::now());
        if (left <= 0)
            break;
        // Waits for traffic up to the time left and only fills the queue; the next turn pops it.
        // False means the connection is gone and no Response can follow.
        if (!dbus_connection_read_write(bus.get(), left)) {
            answer.kind = Answer::Kind::noBus;
            answer.errorMessage = "the session bus went away";
            return answer;
        }
    }
    // Ends the request, so that no dialog stays behind for a capture that has given up.
    const BusMessage close(dbus_message_new_method_call(PortalAddress::service, actual.empty() ? predicted.c_str() : actual.c_str(),
                                                     requestInterface, "Close"));
    // The outcome of Close does not change the answer. Waiting for its reply can add up to a
    // second beyond `bound`, and sees the message sent before the connection closes.
    if (close) {
        BusError ignored;
        if (DBusMessage* closed = dbus_connection_send_with_reply_and_block(bus.get(), close.get(), 1000, ignored.get()))
            dbus_message_unref(closed);
    }
    answer.kind = Answer::Kind::unanswered;
    return answer;
}

}  // namespace PortalScreenshotCall
