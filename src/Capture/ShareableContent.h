#pragma once

#include "Capture/Screen.h"
#include "Platform/PlatformWindow.h"

#include <QRect>
#include <QRectF>
#include <QString>

#include <vector>

class Screens;
class WindowList;

// One display that can be captured.
struct ContentDisplay {
    quint32 displayID = 0;
    QRect nativeGeometry;        // device pixels in X root coordinates
    double width = 0;            // points
    double height = 0;
    double pointPixelScale = 1;  // device pixels per point
};

// One top-level window.
struct ContentWindow {
    quint32 windowID = 0;
    QString app;          // the application name the platform reports; empty when unknown
    QString title;
    qint64 pid = 0;
    QRectF frame;           // global points
    QRect nativeBounds;   // device pixels in X root coordinates
    bool onScreen = false;
    bool ordinaryLayer = true;
};

// A snapshot of what can be captured right now: the displays (screen-list order) and the windows (front to
// back), plus this process's id so that captures can leave our own windows out.
struct ShareableContent {
    std::vector<ContentDisplay> displays;
    std::vector<ContentWindow> windows;
    qint64 ownProcessID = 0;
    // False where the desktop lists no windows: `windows` is then empty whatever the screen shows.
    bool windowsListed = true;

    // Reads the current content from the platform's window list and the screen list. Throws ScreenContentError.
    static ShareableContent current(WindowList& windowList, const Screens& screens);
    // Builds the snapshot over given windows (front to back) and screens.
    static ShareableContent read(const std::vector<PlatformWindow>& windows, const std::vector<Screen>& screens);

    bool containsProcess(qint64 pid) const;
    // Whether windows of `pid` may be on screen: listed, or not known because the desktop lists none.
    bool mayShowProcess(qint64 pid) const;
};
