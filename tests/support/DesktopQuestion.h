#pragma once

#include <QImage>
#include <QRect>

// The GNOME desktop's question whether an application may share the screen or send input, as the screen shows it.
namespace DesktopQuestion {

// The body of the question's dialog: the tallest band of rows that each hold a long run of its light background,
// looked for right of `fromX` (left of it may lie a light page that has such runs too). Empty when none shows.
QRect body(const QImage& screen, int fromX = 0);

}  // namespace DesktopQuestion
