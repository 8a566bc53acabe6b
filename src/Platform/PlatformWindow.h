#pragma once

#include <QRect>
#include <QString>

// One top-level window as the window manager (or, without one, the display server) reports it.
struct PlatformWindow {
    quint32 id = 0;             // the client window (not the window manager's frame)
    QString applicationName;    // the window's class, else its instance, else its process name; empty when unknown
    QString title;              // empty when none
    qint64 pid = 0;             // 0 when unknown
    QRect bounds;               // the client area in root-window pixels
    bool viewable = false;      // mapped, and every ancestor mapped
    bool hidden = false;        // minimised or on another desktop
    bool ordinaryLayer = true;  // a normal, dialog or utility window that is not kept above or below others
};
