#pragma once

// Why a scrolling capture ended, as far as its image is concerned: only `reachedEnd` means the image holds the
// content down to its end; every other reason means it may stop short (it is still an exact prefix).
enum class ScrollingCaptureEndReason {
    reachedEnd,         // the content stopped moving and the image ends where the view does
    deadline,           // the longest capture time passed
    idle,               // no new rows for the idle timeout while scrolling by hand
    cannotScroll,       // the content did not scroll: already at its end, or the window takes no wheel scrolling
    lostTrack,          // the view moved on to content that could not be joined: a step too large to overlap, a
                        // blank stretch taller than the region, or a view that never lined up with the image
    ambiguousContent,   // the content repeats at a fixed pitch, so how far it scrolled cannot be told
    pointerLeftRegion,  // auto-scroll waited for the pointer to come back into the region
    reachedRowLimit,    // the image reached its largest height
    streamFailed,       // the screen stream stopped
    cancelled,          // the owner ended it
};
