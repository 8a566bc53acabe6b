/*
 * Carries signals from an asynchronous handler to Qt's event loop through a socket pair:
 * onSignal() writes the signal's number at one end, and the notifier at the other end has
 * readPipe() emit received(). The pair is global because a signal handler gets no object pointer,
 * and a filled pair also marks that an instance exists.
 */
#include "Platform/TerminationSignals.h"

#include "Platform/LogCategories.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};

void onSignal(int signalNumber)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (g_pipe[0] != -1) {
        qCWarning(lcApp) << "Termination signals are already handled in this process";
        return;
    }
    // Non-blocking at both ends: the handler cannot hang on a full buffer, and readPipe() stops
    // once the pair is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        qCWarning(lcApp) << "Cannot handle termination signals: no socket pair";
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Comes last, so that the pair and its notifier exist before a signal can reach the handler.
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // An instance that did not install itself leaves the handlers and the pair of the first one
    // alone.
    if (!m_notifier)
        return;
    // The handlers go before the descriptors close, so a later signal does not write to a closed
    // or reused one.
    for (const int signalNumber : kSignals)
        ::signal(signalNumber, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPipe()
{
    char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(g_pipe[1], bytes, sizeof bytes)) > 0) {
        for (ssize_t index = 0; index < count; ++index)
            emit received(int(bytes[index]));
    }
}
