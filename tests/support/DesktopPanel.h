#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <memory>

// A desktop panel (tint2) along the bottom or the top of the screen that reserves its strip for itself, without a
// tray of its own (the session's tray host keeps the icons: a bar along the top leaves the top right corner, where
// the session's tray host stands, in sight). Started by a test in its X session and ended by its pid.
class DesktopPanel
{
public:
    enum class Edge { bottom, top };

    explicit DesktopPanel(Edge edge = Edge::bottom, int height = 30);
    // Ends the panel, and waits until the work area is the whole screen again.
    ~DesktopPanel();

    // Starts the panel and waits until the window manager's work area leaves its strip free.
    bool start();
    // The work area of the current desktop as the window manager announces it on the root window
    // (_NET_WORKAREA); empty when none is announced.
    static QRect workArea();
    // The whole screen (the root window).
    static QRect screen();
    // The strip along its edge that the panel keeps for itself (its _NET_WM_STRUT_PARTIAL, which may span less than
    // the screen's width: tint2 follows one monitor); empty until it has one.
    QRect reservedStrip() const;
    // What of `monitor` the `strips` along the screen's top and bottom edges leave free: a monitor no strip reaches
    // into is free whole, whatever the one work area announced for the whole screen says.
    static QRect freeArea(const QRect& monitor, const QList<QRect>& strips);

private:
    Edge m_edge;
    int m_height;
    QTemporaryDir m_folder;  // the panel's settings and cache
    std::unique_ptr<QProcess> m_process;
};
