/*
 * Looks up a screen's display by identifier and wraps a display in a filter for capturing it.
 */
#include "Capture/DisplayFilterFactory.h"

namespace DisplayFilterFactory {

std::optional<ContentDisplay> matchingDisplay(const Screen& screen, const ShareableContent& content)
{
    if (!screen.displayID)
        return std::nullopt;
    for (const ContentDisplay& display : content.displays) {
        if (display.displayID == *screen.displayID)
            return display;
    }
    return std::nullopt;
}

ContentFilter createDisplayFilter(const ContentDisplay& display, const ShareableContent& content)
{
    // Window and region stay unset, so nativeSourceRect() gives the display's whole geometry.
    ContentFilter filter;
    filter.display = display;
    filter.excludesOwnApplication = content.mayShowProcess(content.ownProcessID);
    return filter;
}

}  // namespace DisplayFilterFactory
