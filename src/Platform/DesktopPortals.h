#pragma once

#include <QString>

#include <chrono>
#include <optional>

// Which desktop portals (xdg-desktop-portal's org.freedesktop.portal.* interfaces) this session offers. A portal
// is there when the frontend exports its interface, which it does only when a backend for the desktop
// implements it. Blocking calls on the session bus, each bounded; main thread or any other.
namespace DesktopPortals {

// The version of org.freedesktop.portal.<name> ("Screenshot", "ScreenCast", ...); nothing when the desktop does
// not offer it or no portal answers. `reason`, when given, says why there is no version.
std::optional<uint> version(const QString& name, QString* reason = nullptr,
                            std::chrono::milliseconds bound = std::chrono::milliseconds(5000));

// Whether the Screenshot portal is missing because GNOME Shell's screenshot service is: the GNOME backend takes
// screenshots only through it, and leaves the interface out where the shell does not run (mutter alone, or a shell
// that has gone), though xdg-desktop-portal and the backend are installed and running.
bool gnomeShellScreenshotServiceMissing();

// Why this session has no Screenshot portal and what to do, from version()'s `reason`: a fragment that follows
// "capture failed: ".
QString screenshotPortalAbsence(const QString& reason);

}  // namespace DesktopPortals
