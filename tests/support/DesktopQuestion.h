#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class MutterRemoteInput;
class SessionScreen;

// The GNOME desktop's question whether an application may share the screen or send input, as the screen shows it,
// answered with mutter's own remote-desktop pointer.
namespace DesktopQuestion {

// The body of the question's dialog: the tallest band of rows that each hold a long run of its light background,
// looked for right of `fromX` (left of it may lie a light page that has such runs too). Empty when none shows.
QRect body(const QImage& screen, int fromX = 0);

// Waits for the question and turns on the switch at the right of its only row; its Share button (at the right of its
// title bar) is then where the answer lies. Nothing, with `failure` saying what did not come, when the question or
// the switch stays off.
std::optional<QPoint> turnSwitchOn(SessionScreen& screen, MutterRemoteInput& input, QString& failure, int fromX = 0);

// Clicks `at` with the remote pointer, moved until it arrives (mutter drops a motion that comes just as its remote
// session starts).
bool click(MutterRemoteInput& input, QPoint at);

}  // namespace DesktopQuestion
