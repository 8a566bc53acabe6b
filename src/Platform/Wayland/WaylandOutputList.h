#pragma once

#include "Platform/Wayland/WaylandScreenLayout.h"

#include <optional>
#include <vector>

// The compositor's outputs as the screen layout takes them (WaylandOutputs, read without Qt's wayland platform);
// an output without a name is called WL-<its place>.
namespace WaylandOutputList {

// Nothing when no compositor can be reached.
std::optional<std::vector<WaylandScreenLayout::Output>> read();

}  // namespace WaylandOutputList
