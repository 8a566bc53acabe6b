#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/Screen.h"

#include <QPointF>

#include <optional>
#include <variant>
#include <vector>

class Screens;

// Displays and regions as the command line and the URL commands name them, turned into screens and selections.
namespace CaptureTarget {

// How a command names a display.
struct DisplayID
{
    quint32 id = 0;
    bool operator==(const DisplayID&) const = default;
};
// 0-based position in the screen list (primary first): the command line's "--display".
struct CliIndex
{
    qint64 index = 0;
    bool operator==(const CliIndex&) const = default;
};
// 1-based position in the main-first list: the URL commands' "display".
struct UrlIndex
{
    qint64 index = 0;
    bool operator==(const UrlIndex&) const = default;
};
// The screen under the mouse pointer.
struct UnderCursor
{
    bool operator==(const UnderCursor&) const = default;
};
using Display = std::variant<DisplayID, CliIndex, UrlIndex, UnderCursor>;

// A region in the device pixels of one display's image, origin at its top-left corner, y down.
struct PixelRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct DisplayNotFound
{
    bool operator==(const DisplayNotFound&) const = default;
};
struct EmptyRect
{
    bool operator==(const EmptyRect&) const = default;
};
using SelectionResolution = std::variant<CaptureSelection, DisplayNotFound, EmptyRect>;

struct Unspecified
{
    bool operator==(const Unspecified&) const = default;
};
struct NotFound
{
    bool operator==(const NotFound&) const = default;
};
// A display identifier (DisplayID), no particular display (Unspecified) or no such display (NotFound).
using DisplayResolution = std::variant<DisplayID, Unspecified, NotFound>;

// The screen a selector names explicitly; nothing for UnderCursor and when nothing matches.
std::optional<Screen> explicitScreen(const Display& display, const Screens& screens);
std::optional<Screen> explicitScreen(const Display& display, const std::vector<Screen>& screens,
                                     const std::optional<Screen>& main);

// The selector's screen (for UnderCursor the screen under the mouse, or the main screen where the session does not
// say where the mouse is) and the region on it. The display is resolved first, so an unknown display wins over an
// empty region. A region is left where it was given, also when it reaches past its screen: the capture takes the
// part on the screen and refuses one with no part there, rather than take pixels nobody asked for.
SelectionResolution resolveSelection(const PixelRect& topLeftPixels, const Display& display, const Screens& screens);
SelectionResolution resolveSelection(const PixelRect& topLeftPixels, const Display& display,
                                     const std::vector<Screen>& screens, const std::optional<Screen>& main,
                                     const std::optional<QPointF>& mouseLocation);

// The region on a screen the caller already has; nothing when the region is empty or not finite.
std::optional<CaptureSelection> selection(const PixelRect& topLeftPixels, const Screen& screen);

DisplayResolution resolveDisplay(const Display& display, const Screens& screens);
DisplayResolution resolveDisplay(const Display& display, const std::vector<Screen>& screens,
                                 const std::optional<Screen>& main);

}  // namespace CaptureTarget
