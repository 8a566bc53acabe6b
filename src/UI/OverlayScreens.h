#pragma once

#include "Capture/Screen.h"

#include <QRect>
#include <QRectF>

#include <optional>
#include <vector>

class QWidget;
class Screens;

// Screens for the floating overlays (thumbnails, pins). Main thread only.
namespace OverlayScreens {

// The screen under the pointer, else the nearest; nothing without screens.
std::optional<Screen> underPointer(const Screens& screens);
// The screen that holds the window's centre, else nothing.
std::optional<Screen> of(const Screens& screens, const QWidget* window);
// The display id of the window's screen, else of the main screen, else 0.
quint32 displayIDOf(const Screens& screens, const QWidget* window);

}  // namespace OverlayScreens
