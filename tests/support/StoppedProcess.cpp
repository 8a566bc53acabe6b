/*
 * Sends SIGSTOP on construction and SIGCONT once, at resume() or destruction, only if the stop
 * succeeded.
 */
#include "support/StoppedProcess.h"

#include <csignal>
#include <utility>

StoppedProcess::StoppedProcess(qint64 pid)
    : m_pid(pid)
{
    m_stopped = ::kill(pid_t(pid), SIGSTOP) == 0;
}

StoppedProcess::~StoppedProcess()
{
    resume();
}

void StoppedProcess::resume()
{
    if (std::exchange(m_stopped, false))
        ::kill(pid_t(m_pid), SIGCONT);
}
