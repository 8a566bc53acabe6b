#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A system tray host that a test starts in its X session and ends by its pid: trayer (a small tray at the top right)
// or tint2 (a panel along the bottom whose tray holds the icons), both XEmbed trays. For a session started with
// VX_TRAY_HOST=none, where no other host owns the tray.
class TrayHost
{
public:
    enum class Kind { trayer, tint2 };

    explicit TrayHost(Kind kind);
    // Ends the host, and waits until the tray has no owner.
    ~TrayHost();

    static QString name(Kind kind);
    // Starts the host and waits until it owns the screen's tray (the _NET_SYSTEM_TRAY_S0 selection).
    bool start();
    // Whether any program owns the screen's tray now.
    static bool trayIsOwned();

private:
    Kind m_kind;
    QTemporaryDir m_folder;  // the host's settings and cache
    std::unique_ptr<QProcess> m_process;
};
