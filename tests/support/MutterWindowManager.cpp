/*
 * Runs mutter as a child process that replaces the current window manager, and ends it with the
 * object, by force if it has not gone within 5 s. A started process does not yet manage the
 * windows, so start() also polls the manager's name.
 */
#include "support/MutterWindowManager.h"

#include "support/AppProcess.h"

bool MutterWindowManager::start()
{
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("mutter"),
                    {QStringLiteral("--x11"), QStringLiteral("--replace"), QStringLiteral("--sm-disable")});
    // Without its first letter the name matches whether it is capitalised or not.
    return m_process.waitForStarted()
        && Desktop::waitUntil([] { return managerName().contains(QLatin1String("utter")); }, 30000);
}

MutterWindowManager::~MutterWindowManager()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString MutterWindowManager::managerName()
{
    QProcess xprop;
    xprop.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                       QStringLiteral("xprop -id $(xprop -root _NET_SUPPORTING_WM_CHECK | "
                                                      "sed 's/.*# //') _NET_WM_NAME")});
    xprop.waitForFinished(5000);
    return QString::fromUtf8(xprop.readAllStandardOutput());
}
