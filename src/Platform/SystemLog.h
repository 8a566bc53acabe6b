#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// Where log messages go. Every message the logging categories let through goes to the system journal through
// syslog(3) (ident = bundle identifier, "[category] message"). Application mode writes it to standard error as
// well when that is a terminal or when the journal cannot be reached, so nothing is lost; the command line never
// does, its stdout and stderr carrying only its JSON.
class SystemLog
{
public:
    enum class Mode { application, commandLine };

    struct Destinations
    {
        bool journal = true;
        bool standardError = false;

        bool operator==(const Destinations&) const = default;
    };

    // Takes the syslog priority and the formatted line.
    using JournalWriter = std::function<void(int priority, const QByteArray& line)>;

    static constexpr const char* journalSocket = "/dev/log";

    static Destinations destinationsFor(Mode mode, bool journalReachable, bool standardErrorIsTerminal);
    // True when a syslog datagram (or stream) socket accepts a connection at the path.
    static bool journalReachable(const QString& socketPath);

    // The routing for this process: the journal at journalSocket, and the given standard error descriptor.
    static std::unique_ptr<SystemLog> forMode(Mode mode, const QString& socketPath = QString::fromLatin1(journalSocket),
                                              int standardErrorDescriptor = 2);

    SystemLog(Destinations destinations, JournalWriter journal, int standardErrorDescriptor);

    Destinations destinations() const { return m_destinations; }
    void write(QtMsgType type, const char* category, const QString& message) const;

    // Makes the log the receiver of every Qt message of the process (none: Qt's own handler again). Call before
    // other threads log.
    static void install(std::unique_ptr<SystemLog> log);
    static void install(Mode mode);

private:
    Destinations m_destinations;
    JournalWriter m_journal;
    int m_standardError;
};
