/*
 * Formats each Qt message once and sends the line to the journal writer, to standard error, or to
 * both. forMode() probes the socket and the terminal once, and the destinations it picks stay
 * fixed for the life of the log. install() keeps the log in a process-wide slot, from which
 * handleQtMessage() fetches it for each message without a lock, so replacing it while other
 * threads log is a race.
 */
#include "Platform/SystemLog.h"

#include "Platform/BundleInfo.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace {

int priorityOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return LOG_DEBUG;
    case QtInfoMsg: return LOG_INFO;
    case QtWarningMsg: return LOG_WARNING;
    case QtCriticalMsg: return LOG_ERR;
    case QtFatalMsg: return LOG_CRIT;
    }
    // Reached for a value outside the enumeration; the switch has no default, so a compiler can
    // warn about a type left out.
    return LOG_ERR;
}

void writeToSyslog(int priority, const QByteArray& line)
{
    // The static's initialiser runs once, even when several threads log their first line together.
    static const bool opened = [] {
        // openlog keeps the pointer: the ident must live as long as the process.
        static const QByteArray ident = BundleInfo::identifier.toUtf8();
        openlog(ident.constData(), LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    // The line is passed as an argument, not as the format, so a percent sign in a message is
    // printed as it is.
    syslog(priority, "%s", line.constData());
}

bool connects(const QByteArray& path, int type)
{
    sockaddr_un address {};
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int descriptor = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    // Nothing is sent: connecting is enough to show whether a socket of this type is listening at
    // the path. A leftover socket file with no process behind it fails here.
    const bool connected = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(descriptor);
    return connected;
}

std::unique_ptr<SystemLog>& installedLog()
{
    static std::unique_ptr<SystemLog> log;
    return log;
}

void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (const auto& log = installedLog())
        log->write(type, context.category, message);
}

}  // namespace

SystemLog::Destinations SystemLog::destinationsFor(Mode mode, bool journalReachable, bool standardErrorIsTerminal)
{
    Destinations destinations;
    // In application mode without a terminal, a reachable journal gives false and an unreachable
    // one true. In command-line mode the result is false in every case. The journal stays true
    // throughout, even when the probe failed, so syslog is still tried for each line.
    destinations.standardError = mode == Mode::application && (standardErrorIsTerminal || !journalReachable);
    return destinations;
}

bool SystemLog::journalReachable(const QString& socketPath)
{
    // syslog(3) itself tries a datagram socket first and a stream socket after it.
    const QByteArray path = QFile::encodeName(socketPath);
    return connects(path, SOCK_DGRAM) || connects(path, SOCK_STREAM);
}

std::unique_ptr<SystemLog> SystemLog::forMode(Mode mode, const QString& socketPath, int standardErrorDescriptor)
{
    const Destinations destinations =
        destinationsFor(mode, journalReachable(socketPath), ::isatty(standardErrorDescriptor) == 1);
    return std::make_unique<SystemLog>(destinations, &writeToSyslog, standardErrorDescriptor);
}

SystemLog::SystemLog(Destinations destinations, JournalWriter journal, int standardErrorDescriptor)
    : m_destinations(destinations)
    , m_journal(std::move(journal))
    , m_standardError(standardErrorDescriptor)
{
}

void SystemLog::write(QtMsgType type, const char* category, const QString& message) const
{
    // Qt may pass a null category, which is shown as "default".
    const QByteArray line = '[' + QByteArray(category ? category : "default") + "] " + message.toUtf8();
    if (m_destinations.journal && m_journal)
        m_journal(priorityOf(type), line);
    if (m_destinations.standardError) {
        // One write per line, so lines of different threads do not interleave.
        const QByteArray terminated = line + '\n';
        qsizetype written = 0;
        // The loop matters when a pipe or terminal takes part of the line: the remainder follows
        // in another write. An interrupted write is tried again; other errors drop the rest of the
        // line, since there is nowhere left to report them.
        while (written < terminated.size()) {
            const ssize_t result = ::write(m_standardError, terminated.constData() + written,
                                           std::size_t(terminated.size() - written));
            if (result < 0 && errno == EINTR)
                continue;
            if (result <= 0)
                break;
            written += result;
        }
    }
}

void SystemLog::install(std::unique_ptr<SystemLog> log)
{
    installedLog() = std::move(log);
    // The handler is set after the log is in its slot, so the first message it receives finds the
    // log there. A null log restores Qt's handler.
    qInstallMessageHandler(installedLog() ? &handleQtMessage : nullptr);
}

void SystemLog::install(Mode mode)
{
    install(forMode(mode));
}
