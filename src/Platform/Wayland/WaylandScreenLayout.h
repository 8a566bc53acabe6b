#pragma once

#include "Platform/PlatformScreen.h"

#include <vector>

// The monitors of a Wayland desktop as the rest of the program sees monitors. A compositor places outputs in a
// logical layout and scales each by its own factor; the Screenshot portal composes them into one image at the
// largest factor (a scale 1 monitor beside a scale 2 one is enlarged). Root pixels here are that image's pixels,
// so that every display's rect lies where its pixels are: logical layout times the largest factor.
namespace WaylandScreenLayout {

struct Output
{
    QString name;   // the compositor's output name, as xdg-output gives it (e.g. "DP-1", "HEADLESS-1")
    QRect logical;  // position and size in the compositor's logical layout
    double scale = 1;
};

// The first output is the primary one.
std::vector<PlatformScreen> screens(const std::vector<Output>& outputs);

}  // namespace WaylandScreenLayout
