#pragma once

#include <cstdint>

// A screenshot the launcher's plain capture module (its Wayland half) asked the desktop's Screenshot portal for and
// did not finish with itself: a picture it does not write as it came, a refusal, a cancelled dialog, no answer in
// time. The command line that then runs in the same process takes this answer for its first screenshot instead of
// asking the desktop, and maybe the person, a second time (PortalScreenshot); its answers and errors stay its own.
namespace PortalScreenshotHandOff {

struct Answer
{
    bool answered = false;      // false: no answer came within PortalScreenshotRequest::answerBound (it was closed)
    uint32_t code = 0;          // the Response's code
    const char* uri = "";       // the Response's "uri" ("" when none); valid while the module stays loaded
};

// The module that holds the answer: loaded by libvx_snapshot.so in a Wayland session only.
constexpr const char* moduleName = "libvx_snapshot_wayland.so";

// Exported by the module as `extern "C" bool vellumixPortalScreenshotHandOff(PortalScreenshotHandOff::Answer*)`: fills
// the answer and returns true once, the first time it is asked after the module handed a screenshot on; false
// otherwise.
constexpr const char* symbolName = "vellumixPortalScreenshotHandOff";
using Taker = bool (*)(Answer*);

}  // namespace PortalScreenshotHandOff
