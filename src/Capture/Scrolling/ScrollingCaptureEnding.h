#pragma once

// Why a scrolling capture run is ending: the content ended or does not scroll (auto-scroll), nothing grew for the
// idle timeout, the row limit was reached, the frame stream failed, or the content repeats so that no join is certain.
enum class ScrollingCaptureEnding { reachedEnd, cannotScroll, idle, reachedRowLimit, streamFailed, ambiguousContent };
