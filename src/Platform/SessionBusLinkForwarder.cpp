#include "Platform/SessionBusLinkForwarder.h"

#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// A D-Bus client of its own, just big enough for a handful of calls: Hello, GetNameOwner, Open(as uris, a{sv}
// platform_data) and NameHasOwner.
// Messages are written little-endian, as the wire format allows any client to; replies are read in either order.
namespace SessionBusLinkForwarder {
namespace {

constexpr char applicationName[] = "app.vellumix.Vellumix";
constexpr char applicationPath[] = "/app/vellumix/Vellumix";
constexpr std::size_t maximumReplyBytes = 1 << 20;

class Socket
{
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

long long millisecondsNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Waits for the socket until `deadline` (CLOCK_MONOTONIC milliseconds).
bool await(int fd, short events, long long deadline)
{
    for (;;) {
        const long long left = deadline - millisecondsNow();
        if (left <= 0)
            return false;
        pollfd entry {fd, events, 0};
        const int ready = ::poll(&entry, 1, int(left));
        if (ready > 0)
            return (entry.revents & events) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool sendAll(int fd, std::string_view data, long long deadline)
{
    while (!data.empty()) {
        if (!await(fd, POLLOUT, deadline))
            return false;
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (sent <= 0)
            return false;
        data.remove_prefix(std::size_t(sent));
    }
    return true;
}

bool receiveExactly(int fd, char* into, std::size_t size, long long deadline)
{
    while (size > 0) {
        if (!await(fd, POLLIN, deadline))
            return false;
        const ssize_t got = ::recv(fd, into, size, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= std::size_t(got);
    }
    return true;
}

bool receiveLine(int fd, std::string& line, long long deadline)
{
    line.clear();
    char c = 0;
    while (line.size() < 4096 && receiveExactly(fd, &c, 1, deadline)) {
        line += c;
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
            return true;
    }
    return false;
}

// The socket of one bus address: "unix:path=/run/user/1000/bus,guid=..." or "unix:abstract=/tmp/dbus-x,guid=...",
// values percent-escaped. False for any other kind of address.
bool socketOf(std::string_view address, std::string& path, bool& abstract)
{
    if (address.substr(0, 5) != "unix:")
        return false;
    path.clear();
    std::string_view keys = address.substr(5);
    while (!keys.empty()) {
        const std::size_t comma = keys.find(',');
        const std::string_view pair = keys.substr(0, comma);
        keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        const std::string_view key = pair.substr(0, equals);
        if (equals == std::string_view::npos || (key != "path" && key != "abstract"))
            continue;
        abstract = key == "abstract";
        const std::string_view value = pair.substr(equals + 1);
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '%' && i + 2 < value.size()) {
                path += char(std::strtol(std::string(value.substr(i + 1, 2)).c_str(), nullptr, 16));
                i += 2;
            } else {
                path += value[i];
            }
        }
    }
    return !path.empty();
}

// The first address of $DBUS_SESSION_BUS_ADDRESS (";"-separated) that connects.
int connectToSessionBus(long long deadline)
{
    const char* addresses = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!addresses)
        return -1;
    std::string_view rest(addresses);
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view address = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::string path;
        bool abstract = false;
        if (!socketOf(address, path, abstract))
            continue;
        sockaddr_un socketAddress {};
        socketAddress.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        if (path.size() + offset >= sizeof socketAddress.sun_path)
            continue;
        std::memcpy(socketAddress.sun_path + offset, path.data(), path.size());
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&socketAddress), length) == 0
            || (errno == EINPROGRESS && await(fd, POLLOUT, deadline)))
            return fd;
        ::close(fd);
    }
    return -1;
}

// SASL EXTERNAL with our user id, as every local client authenticates.
bool authenticate(int fd, long long deadline)
{
    const std::string uid = std::to_string(::getuid());
    std::string hex;
    for (const char c : uid) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[(unsigned char)c >> 4];
        hex += digits[(unsigned char)c & 15];
    }
    std::string line;
    if (!sendAll(fd, std::string_view("\0", 1), deadline) || !sendAll(fd, "AUTH EXTERNAL " + hex + "\r\n", deadline)
        || !receiveLine(fd, line, deadline) || line.compare(0, 3, "OK ") != 0)
        return false;
    return sendAll(fd, "BEGIN\r\n", deadline);
}

class MessageWriter
{
public:
    void pad(std::size_t alignment)
    {
        while (m_data.size() % alignment)
            m_data += '\0';
    }
    void byte(std::uint8_t value) { m_data += char(value); }
    void uint32(std::uint32_t value)
    {
        pad(4);
        for (int i = 0; i < 4; ++i)
            m_data += char((value >> (8 * i)) & 0xff);
    }
    void string(std::string_view value)
    {
        uint32(std::uint32_t(value.size()));
        m_data.append(value);
        m_data += '\0';
    }
    void signature(std::string_view value)
    {
        byte(std::uint8_t(value.size()));
        m_data.append(value);
        m_data += '\0';
    }
    // A header field: its code, then a variant of a string-like type.
    void field(std::uint8_t code, char type, std::string_view value)
    {
        pad(8);
        byte(code);
        signature(std::string_view(&type, 1));
        if (type == 'g')
            signature(value);
        else
            string(value);
    }
    void patchUint32(std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_data[at + std::size_t(i)] = char((value >> (8 * i)) & 0xff);
    }
    std::size_t size() const { return m_data.size(); }
    const std::string& data() const { return m_data; }

private:
    std::string m_data;
};

struct Call
{
    const char* destination;
    const char* path;
    const char* interface;
    const char* member;
    const char* signature = nullptr;
    std::string body {};  // marshalled from offset 0, which is 8-aligned in the message
    bool autoStart = true;
};

std::string methodCall(const Call& call, std::uint32_t serial)
{
    MessageWriter message;
    message.byte('l');
    message.byte(1);                             // method call
    message.byte(call.autoStart ? 0 : 0x2);      // NO_AUTO_START: the bus must not start an instance for us
    message.byte(1);                             // protocol version
    message.uint32(std::uint32_t(call.body.size()));
    message.uint32(serial);
    const std::size_t fieldsLength = message.size();
    message.uint32(0);
    const std::size_t fieldsStart = message.size();
    message.field(1, 'o', call.path);
    message.field(2, 's', call.interface);
    message.field(3, 's', call.member);
    message.field(6, 's', call.destination);
    if (call.signature)
        message.field(8, 'g', call.signature);
    message.patchUint32(fieldsLength, std::uint32_t(message.size() - fieldsStart));
    message.pad(8);
    return message.data() + call.body;
}

// The body of Open: as uris, a{sv} platform_data (empty).
std::string openBody(std::string_view link)
{
    MessageWriter body;
    body.uint32(0);  // the array's length in bytes, patched below
    const std::size_t start = body.size();
    body.string(link);
    body.patchUint32(0, std::uint32_t(body.size() - start));
    body.uint32(0);  // an empty dictionary; its entries would start 8-aligned
    body.pad(8);
    return body.data();
}

class MessageReader
{
public:
    MessageReader(const std::string& data, bool littleEndian) : m_data(data), m_littleEndian(littleEndian) {}
    bool align(std::size_t alignment)
    {
        m_at = (m_at + alignment - 1) / alignment * alignment;
        return m_at <= m_data.size();
    }
    bool uint32(std::uint32_t& value)
    {
        if (!align(4) || m_at + 4 > m_data.size())
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t b = std::uint8_t(m_data[m_at + std::size_t(i)]);
            value |= m_littleEndian ? b << (8 * i) : b << (8 * (3 - i));
        }
        m_at += 4;
        return true;
    }
    bool byte(std::uint8_t& value)
    {
        if (m_at >= m_data.size())
            return false;
        value = std::uint8_t(m_data[m_at++]);
        return true;
    }
    bool signature(std::string& value)
    {
        std::uint8_t length = 0;
        if (!byte(length) || m_at + length + 1 > m_data.size())
            return false;
        value.assign(m_data, m_at, length);
        m_at += length + 1u;
        return true;
    }
    bool string(std::string& value)
    {
        std::uint32_t length = 0;
        if (!uint32(length) || m_at + length + 1 > m_data.size())
            return false;
        value.assign(m_data, m_at, length);
        m_at += length + 1u;
        return true;
    }
    std::size_t at() const { return m_at; }

private:
    const std::string& m_data;
    bool m_littleEndian;
    std::size_t m_at = 0;
};

struct Reply
{
    std::uint8_t type = 0;  // 2: method return, 3: error, others are of no interest here
    std::uint32_t replySerial = 0;
    std::string errorName {};
    std::string signature {};
    std::string body {};
    bool littleEndian = true;
};

bool receiveMessage(int fd, Reply& reply, long long deadline)
{
    std::string head(16, '\0');
    if (!receiveExactly(fd, head.data(), head.size(), deadline))
        return false;
    const bool littleEndian = head[0] == 'l';
    if (!littleEndian && head[0] != 'B')
        return false;
    MessageReader fixed(head, littleEndian);
    std::uint8_t endian = 0, type = 0, flags = 0, version = 0;
    std::uint32_t bodyLength = 0, serial = 0, fieldsLength = 0;
    fixed.byte(endian);
    fixed.byte(type);
    fixed.byte(flags);
    fixed.byte(version);
    if (!fixed.uint32(bodyLength) || !fixed.uint32(serial) || !fixed.uint32(fieldsLength))
        return false;
    const std::size_t headerLength = (16 + std::size_t(fieldsLength) + 7) / 8 * 8;
    if (headerLength + bodyLength > maximumReplyBytes)
        return false;
    std::string message = head;
    message.resize(headerLength + bodyLength);
    if (!receiveExactly(fd, message.data() + 16, message.size() - 16, deadline))
        return false;

    reply = Reply {type};
    reply.littleEndian = littleEndian;
    reply.body = message.substr(headerLength);
    MessageReader fields(message, littleEndian);
    std::uint32_t skipped = 0;
    fields.uint32(skipped);
    fields.uint32(skipped);
    fields.uint32(skipped);
    fields.uint32(skipped);  // the fields' length, read above
    while (fields.align(8) && fields.at() < 16 + std::size_t(fieldsLength)) {
        std::uint8_t code = 0;
        std::string variantType;
        if (!fields.byte(code) || !fields.signature(variantType) || variantType.size() != 1)
            return false;
        std::string text;
        std::uint32_t number = 0;
        switch (variantType[0]) {
        case 's':
        case 'o':
            if (!fields.string(text))
                return false;
            break;
        case 'g':
            if (!fields.signature(text))
                return false;
            break;
        case 'u':
            if (!fields.uint32(number))
                return false;
            break;
        default:
            return false;  // no header field of the bus protocol has another type
        }
        if (code == 5)
            reply.replySerial = number;
        else if (code == 4)
            reply.errorName = text;
        else if (code == 8)
            reply.signature = text;
    }
    return true;
}

// Reads until the reply to call `serial`; signals and other messages in between are skipped.
bool awaitReply(int fd, std::uint32_t serial, Reply& reply, long long deadline)
{
    while (receiveMessage(fd, reply, deadline)) {
        if ((reply.type == 2 || reply.type == 3) && reply.replySerial == serial)
            return true;
    }
    return false;
}

// Sends the call and reads until its reply.
bool callAndWait(int fd, const Call& call, std::uint32_t serial, Reply& reply, long long deadline)
{
    return sendAll(fd, methodCall(call, serial), deadline) && awaitReply(fd, serial, reply, deadline);
}

std::string stringBody(std::string_view value)
{
    MessageWriter body;
    body.string(value);
    return body.data();
}

// The unique name of the process that owns `name` now; empty when none does or the bus cannot say.
std::string ownerOf(int fd, const char* name, std::uint32_t serial, long long deadline)
{
    const Call call {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner", "s",
                     stringBody(name)};
    Reply reply;
    std::string owner;
    if (!callAndWait(fd, call, serial, reply, deadline) || reply.type != 2 || reply.signature != "s")
        return {};
    MessageReader body(reply.body, reply.littleEndian);
    return body.string(owner) ? owner : std::string();
}

// Whether the connection `uniqueName` is still on the bus; true when the bus cannot say.
bool isConnected(int fd, const std::string& uniqueName, std::uint32_t serial, long long deadline)
{
    const Call call {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", "s",
                     stringBody(uniqueName)};
    Reply reply;
    std::uint32_t has = 1;
    if (!callAndWait(fd, call, serial, reply, deadline) || reply.type != 2 || reply.signature != "b")
        return true;
    MessageReader body(reply.body, reply.littleEndian);
    return !body.uint32(has) || has != 0;
}

}  // namespace

bool isOwnLink(const char* argument)
{
    return argument && ::strncasecmp(argument, "vellumix:", 9) == 0;
}

Outcome forward(const char* link, int connectTimeoutMs, int answerWithinMs)
{
    const long long deadline = millisecondsNow() + connectTimeoutMs;
    const Socket bus(connectToSessionBus(deadline));
    if (bus.fd() < 0 || !authenticate(bus.fd(), deadline))
        return Outcome::unavailable;
    Reply reply;
    const Call hello {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello"};
    if (!callAndWait(bus.fd(), hello, 1, reply, deadline) || reply.type != 2)
        return Outcome::unavailable;
    // The link goes to the process that owns the name now, so that its end can be told from a slow answer.
    const std::string instance = ownerOf(bus.fd(), applicationName, 2, deadline);
    if (instance.empty())
        return Outcome::noInstance;
    const Call open {instance.c_str(), applicationPath, "org.freedesktop.Application", "Open", "asa{sv}",
                     openBody(link), false};
    if (!sendAll(bus.fd(), methodCall(open, 3), deadline))
        return Outcome::unavailable;
    // Sent: the instance reads it once its main thread is free, so from here the link is never sent again.
    const bool answered = awaitReply(bus.fd(), 3, reply, millisecondsNow() + answerWithinMs);
    if (answered && reply.type == 2)
        return Outcome::delivered;
    if (answered
        && (reply.errorName == "org.freedesktop.DBus.Error.ServiceUnknown"
            || reply.errorName == "org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Outcome::noInstance;  // it ended before the link was sent: it never saw it
    if (answered && reply.errorName != "org.freedesktop.DBus.Error.NoReply")
        return Outcome::unavailable;
    // No answer, or the bus's word that none came: either the instance is still busy and takes the link once free,
    // or it ended with the link unread (the bus says NoReply then too).
    if (!isConnected(bus.fd(), instance, 4, millisecondsNow() + connectTimeoutMs))
        return Outcome::ended;
    return Outcome::busy;
}

}  // namespace SessionBusLinkForwarder
