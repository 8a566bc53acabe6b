#pragma once

#include "support/AppProcess.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <optional>

// The real application's annotation editor, as a person opens it and finds it on screen.
namespace EditorWindows {

// The colour of plainPicture(), found again on screen to know where the editor shows the picture.
inline const QColor paper(200, 220, 240);

QImage plainPicture(const QSize& size);
// The editor's window: large and managed.
bool isEditor(const X11Window& window);
// Opens `picture` through an open-annotate link and waits until the editor shows it whole; nothing when it does
// not (the test has failed then).
std::optional<X11Window> openInEditor(AppProcess& app, const QImage& picture);
// Where the screen shows the picture's colour inside `area`.
QRect paperOnScreen(const QImage& shot, const QRect& area);
// Mostly red: the editor's default colour for shapes.
bool reddish(QRgb pixel);
// Whether `area` of the screen holds at least `count` reddish pixels.
bool screenShowsRed(const QRect& area, int count);

}  // namespace EditorWindows
