#pragma once

#include <QtGlobal>

// Holds a process stopped (SIGSTOP) while it lives, as a long piece of work holds a program that answers nothing,
// and lets it go on (SIGCONT) at the end however the test ends.
class StoppedProcess
{
public:
    explicit StoppedProcess(qint64 pid);
    ~StoppedProcess();
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

    bool stopped() const { return m_stopped; }
    void resume();

private:
    qint64 m_pid;
    bool m_stopped = false;
};
