#pragma once

#include <QProcess>
#include <QString>

// mutter (GNOME's window manager on X11) in place of the session's window manager, for the object's life; ended by
// its own process id. It keeps minimized windows mapped and applies its own focus rules, where openbox does not.
class MutterWindowManager
{
public:
    // Starts it and waits until it manages the session (its check window names it).
    bool start();
    ~MutterWindowManager();

private:
    // The name the window manager gives its check window (EWMH _NET_SUPPORTING_WM_CHECK).
    static QString managerName();

    QProcess m_process;
};
