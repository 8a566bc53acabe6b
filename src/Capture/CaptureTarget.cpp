/*
 * Turns a requested display and a rectangle in pixels into a screen and a rectangle in global
 * points. The overloads taking Screens read the live state and pass it to overloads that work on
 * plain values alone. explicitScreen() handles displays named by id or index and finds nothing for
 * the one under the cursor, which each resolver treats in its own way. Rectangles are checked for
 * a usable area and then scaled, but not clipped to the screen.
 */
#include "Capture/CaptureTarget.h"

#include "Capture/ScreenChoice.h"
#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"

#include <algorithm>
#include <cmath>

namespace CaptureTarget {
namespace {

// Gives the order that UrlIndex counts in: the main screen first, then the others in their given
// order. Without a main screen the list stays as it is.
std::vector<Screen> mainFirstScreens(const std::vector<Screen>& screens, const std::optional<Screen>& main)
{
    if (!main)
        return screens;
    std::vector<Screen> ordered{*main};
    for (const Screen& screen : screens) {
        // Skips the main screen's own entry, which already stands at the front. Screens are
        // matched by display id, not by frame.
        if (screen.displayID != main->displayID)
            ordered.push_back(screen);
    }
    return ordered;
}

bool hasArea(const PixelRect& rect)
{
    // NaN fails both comparisons; a non-finite origin cannot be placed on a screen either.
    return rect.width > 0 && rect.height > 0 && std::isfinite(rect.x) && std::isfinite(rect.y)
        && std::isfinite(rect.width) && std::isfinite(rect.height);
}

CaptureSelection convert(const PixelRect& rect, const Screen& screen)
{
    // A scale below 1, zero included, counts as 1, which also rules out a division by zero.
    const double scale = std::max(screen.backingScaleFactor, 1.0);
    const QRectF& f = screen.frame;
    // The offset and size are divided by the scale, but the screen's origin is already in points.
    // At scale 2 on a screen starting at 1920, x = 100 and width = 400 become 2020 - 50 = 1970 and
    // 200.
    return {screen, QRectF(f.left() + rect.x / scale, f.top() + rect.y / scale, rect.width / scale,
                           rect.height / scale)};
}

}  // namespace

std::optional<Screen> explicitScreen(const Display& display, const Screens& screens)
{
    return explicitScreen(display, screens.all(), screens.main());
}

std::optional<Screen> explicitScreen(const Display& display, const std::vector<Screen>& screens,
                                     const std::optional<Screen>& main)
{
    if (const auto* id = std::get_if<DisplayID>(&display)) {
        for (const Screen& screen : screens) {
            // A screen without an id can never match here, though an index can still reach it.
            if (screen.displayID && *screen.displayID == id->id)
                return screen;
        }
        return std::nullopt;
    }
    if (const auto* cli = std::get_if<CliIndex>(&display)) {
        const MonitorChoice::Choice choice =
            MonitorChoice::choose(ScreenChoice::framesOf(screens), MonitorChoice::AtIndex{cli->index});
        if (const auto* chosen = std::get_if<MonitorChoice::Chosen>(&choice))
            return screens[chosen->index];
        return std::nullopt;
    }
    if (const auto* url = std::get_if<UrlIndex>(&display)) {
        const std::vector<Screen> ordered = mainFirstScreens(screens, main);
        // The index counts from 1, the main screen when there is one. The test runs on the signed
        // value because 0 or a negative index would wrap to a huge number in the cast below.
        if (url->index < 1 || url->index > qint64(ordered.size()))
            return std::nullopt;
        return ordered[size_t(url->index - 1)];
    }
    return std::nullopt;
}

SelectionResolution resolveSelection(const PixelRect& topLeftPixels, const Display& display, const Screens& screens)
{
    // The pointer is asked for only when the display depends on it.
    const bool underCursor = std::holds_alternative<UnderCursor>(display);
    return resolveSelection(topLeftPixels, display, screens.all(), screens.main(),
                            underCursor ? screens.mouseLocation() : std::nullopt);
}

SelectionResolution resolveSelection(const PixelRect& topLeftPixels, const Display& display,
                                     const std::vector<Screen>& screens, const std::optional<Screen>& main,
                                     const std::optional<QPointF>& mouseLocation)
{
    std::optional<Screen> screen = explicitScreen(display, screens, main);
    // A session that tells no program where the pointer is (Wayland) gets the main screen, as a full-screen
    // capture without a display does.
    if (!screen && std::holds_alternative<UnderCursor>(display))
        screen = mouseLocation ? ScreenLocator::screenContaining(*mouseLocation, screens) : main;
    // The display is judged before the rectangle, so a request wrong in both is reported as
    // DisplayNotFound.
    if (!screen)
        return DisplayNotFound{};
    if (!hasArea(topLeftPixels))
        return EmptyRect{};
    return convert(topLeftPixels, *screen);
}

// For a caller that already has its screen: the same check and conversion as resolveSelection(),
// with nothing in place of EmptyRect.
std::optional<CaptureSelection> selection(const PixelRect& topLeftPixels, const Screen& screen)
{
    if (!hasArea(topLeftPixels))
        return std::nullopt;
    return convert(topLeftPixels, screen);
}

DisplayResolution resolveDisplay(const Display& display, const Screens& screens)
{
    return resolveDisplay(display, screens.all(), screens.main());
}

DisplayResolution resolveDisplay(const Display& display, const std::vector<Screen>& screens,
                                 const std::optional<Screen>& main)
{
    // Kept apart from NotFound so that a caller can tell "no particular display" from a named one
    // that does not exist.
    if (std::holds_alternative<UnderCursor>(display))
        return Unspecified{};
    const std::optional<Screen> screen = explicitScreen(display, screens, main);
    // The answer is an id, so a screen found by index but lacking one also ends as NotFound.
    if (screen && screen->displayID)
        return DisplayID{*screen->displayID};
    return NotFound{};
}

}  // namespace CaptureTarget
