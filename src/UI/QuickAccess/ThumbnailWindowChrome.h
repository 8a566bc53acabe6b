#pragma once

#include <functional>

class ThumbnailWindow;

// The two window operations every thumbnail uses.
namespace ThumbnailWindowChrome {

inline constexpr int fadeMilliseconds = 250;

// Fades the panel out, then hides and deletes it (the fade shows only under a compositor). Returns at once; the
// caller must have let go of the window.
void fadeOut(ThumbnailWindow* window);
// On the next turn of the event loop, brings the panel to the front again when it is still presented: a window
// that took the front in the same turn does not bury a new thumbnail.
void restabilize(ThumbnailWindow* window, std::function<bool(ThumbnailWindow*)> isStillPresented,
                 std::function<void(ThumbnailWindow*)> onFront);

}  // namespace ThumbnailWindowChrome
