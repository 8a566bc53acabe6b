#pragma once

// The pointer shapes of the selection overlay; the view maps them to the platform's cursors.
enum class OverlayCursor {
    arrow,
    crosshair,
    openHand,
    closedHand,
    resizeNorthWestSouthEast,
    resizeNorthEastSouthWest,
    resizeUpDown,
    resizeLeftRight,
};
