/*
 * Runs a tray program as a child process and judges by the X selection, not by the process,
 * whether the tray is there. start() succeeds once the selection has an owner, and the destructor
 * waits until it has none, so that hosts can follow one another in one session. Any owner counts,
 * so a tray that was already there would satisfy start() too.
 */
#include "support/TrayHost.h"

#include "Platform/X11/XcbConnection.h"
#include "support/OverlayX11Session.h"

#include <QProcessEnvironment>

#include <cstdlib>

TrayHost::TrayHost(Kind kind)
    : m_kind(kind)
{
}

TrayHost::~TrayHost()
{
    // A host that never started or has already ended needs no stopping, and the selection is not
    // waited for.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
    OverlayX11Session::waitUntil([] { return !trayIsOwned(); }, 5000);
}

QString TrayHost::name(Kind kind)
{
    return kind == Kind::trayer ? QStringLiteral("trayer") : QStringLiteral("tint2");
}

bool TrayHost::start()
{
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Settings and cache point into the temporary folder, so the user's own configuration does not
    // shape the panel.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder.path());
    m_process->setProcessEnvironment(environment);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    if (m_kind == Kind::trayer) {
        m_process->setProgram(QStringLiteral("trayer"));
        m_process->setArguments({"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100",
                                 "--heighttype", "pixel", "--height", "24"});
    } else {
        m_process->setProgram(QStringLiteral("tint2"));
    }
    m_process->start();
    // A started process has not claimed the tray yet, hence the second wait.
    if (!m_process->waitForStarted(5000))
        return false;
    return OverlayX11Session::waitUntil([] { return trayIsOwned(); }, 10000);
}

bool TrayHost::trayIsOwned()
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return false;
    xcb_connection_t* c = connection->get();
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, connection->atom("_NET_SYSTEM_TRAY_S0")), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    // XCB leaves the reply to the caller to free; freeing null is harmless.
    std::free(reply);
    return owned;
}
