#pragma once

#include "Capture/ContentFilter.h"
#include "Capture/Screen.h"
#include "Capture/ShareableContent.h"

#include <optional>

// Finds the capturable display of a screen and builds its content filter. Stateless; any thread.
namespace DisplayFilterFactory {

std::optional<ContentDisplay> matchingDisplay(const Screen& screen, const ShareableContent& content);
// The whole display; our own application is left out when it has windows in the content.
ContentFilter createDisplayFilter(const ContentDisplay& display, const ShareableContent& content);

}  // namespace DisplayFilterFactory
