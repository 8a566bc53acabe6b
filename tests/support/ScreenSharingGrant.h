#pragma once

#include <QString>

#include <optional>

// The screen-sharing grant a test session holds: in the GNOME session a person allowed sharing the screen once and
// ticked "remember" (run-in-gnome-session.sh writes it into the session's permission store and names its restore
// token in VX_SCREENCAST_GRANT). The sway session's portal asks nobody and holds none.
namespace ScreenSharingGrant {

// The restore token of the session's grant; empty where the session holds none.
QString token();

// Puts the token where the application keeps it (the standard settings file of this test process, which the
// vellumix processes it starts share), so that their screen sharing starts without asking.
void storeForTheApplication();

// Why this desktop does not start screen sharing with the session's grant; nothing when it does. Asked once per
// process; a desktop that does not answer at all fails the test that asked. (xdg-desktop-portal-wlr 0.7 refuses every start under a compositor that renders without a GPU, as the
// sway session's does.)
std::optional<QString> refusal();

}  // namespace ScreenSharingGrant
