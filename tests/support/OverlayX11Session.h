#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

// Helpers for tests that drive the capture overlays in a private X session.
namespace OverlayX11Session {

// Two 1920 x 1080 monitors side by side, "L" (primary) and "R", on a 3840 x 1080 screen.
bool makeTwoMonitors();
// Runs a program while this process's event loop keeps running (our windows must answer the synthetic input).
bool runWithEvents(const QString& program, const QStringList& arguments, int timeoutMs = 30000);
bool xdotool(const QStringList& arguments);
// A drag with the left button: the press, a step halfway and the end, with pauses so that the window under it
// sees each step.
bool dragSlowly(const QPoint& from, const QPoint& to);
// Spins the event loop until `condition` holds or `timeoutMs` passes; returns the condition's last value.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
// Lets the event loop run for `milliseconds` (fades, a window manager's reaction).
void pause(int milliseconds);
// Whether another X client could take the keyboard right now (then released again at once).
bool keyboardIsFree();
// The same for the pointer.
bool pointerIsFree();
// Saves the root window as PNG into $VX_OVERLAY_SHOTS when that is set (for looking at our windows).
void saveScreenshot(const QString& name);

}  // namespace OverlayX11Session
