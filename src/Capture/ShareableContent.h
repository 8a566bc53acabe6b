#pragma once

#include "Capture/Screen.h"
#include "Utilities/Rect.h"

#include <QRect>
#include <QString>

#include <vector>

class XcbConnection;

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
    QString app;          // WM_CLASS class name (see XcbWindowList::applicationName); empty when unknown
    QString title;
    qint64 pid = 0;
    Rect frame;           // points, top-left space (origin at the primary's top-left, y down)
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

    // Reads the current content from the X server. Throws ScreenContentError.
    static ShareableContent current();
    // Builds the snapshot over a given connection and screen list (tests pass their own).
    static ShareableContent read(XcbConnection& connection, const std::vector<Screen>& screens);

    bool containsProcess(qint64 pid) const;
};
