#pragma once

#include "Platform/Snapshot/SnapshotDisplay.h"

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <string>

// A PNG of a rectangle of the root window, made while the pixels arrive: the rectangle is cut into horizontal
// strips, one thread each, and every strip reads its rows from the X server in small bands (GetImage), filters
// and deflates them (PngStripCompressor) while the server sends the next band. No image of the whole screen is
// ever held, and the transfer and the compression overlap instead of following each other. The strips are cut
// and joined as every PNG of the program is (PngStripFile): the same bytes as the full command line's capture.
namespace BandedPngCapture {

// Whether the root window's pixels are 32-bit words 0x00RRGGBB in this machine's byte order, the layout read here.
bool readsRootOf(xcb_connection_t* connection, const xcb_screen_t* screen);

// The encoded file; nothing when the server refused a band or memory ran out. `answered` is called on each band
// that arrives, from the strips' threads.
std::optional<std::string> capture(xcb_connection_t* connection, const xcb_screen_t* screen, const SnapshotRect& rect,
                                   const std::function<void()>& answered);

}  // namespace BandedPngCapture
