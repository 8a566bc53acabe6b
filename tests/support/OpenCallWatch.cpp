/*
 * Counts Open calls on the session bus by gathering dbus-monitor's output in m_seen. The
 * constructor waits until the monitor is in place, so listening() should be checked before a count
 * is relied on. calls() reads what has come in since and counts over the whole text, so the total
 * never falls.
 */
#include "support/OpenCallWatch.h"

#include "support/AppProcess.h"

OpenCallWatch::OpenCallWatch()
{
    // Line-buffered: each call is read as it passes, not when a buffer fills.
    m_monitor.start(QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("dbus-monitor"), QStringLiteral("--session"),
                                              QStringLiteral("type='method_call',member='Open'")});
    m_listening = m_monitor.waitForStarted() && Desktop::waitUntil([&] {
        read();
        return m_seen.contains(QStringLiteral("member=NameLost"));
    });
}

OpenCallWatch::~OpenCallWatch()
{
    m_monitor.kill();
    m_monitor.waitForFinished();
}

int OpenCallWatch::calls()
{
    read();
    return int(m_seen.count(QStringLiteral("member=Open")));
}

void OpenCallWatch::read()
{
    m_seen += QString::fromUtf8(m_monitor.readAllStandardOutput());
}
