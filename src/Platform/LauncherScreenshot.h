#pragma once

#include <chrono>
#include <cstdint>

// A screenshot the launcher's plain capture module (libvx_snapshot.so) asked the desktop's Screenshot portal for and
// did not finish with itself: a picture it does not write as it came, a refusal, a cancelled dialog, no answer in
// time. The command line that then runs in the same process takes this answer for its first screenshot instead of
// asking the desktop, and maybe the person, a second time; its answers and errors stay its own.
namespace LauncherScreenshot {

// How long a screenshot may take: long enough for a person to answer the desktop's consent dialog the first time,
// bounded so that a portal that never answers does not hold the caller for ever.
constexpr std::chrono::milliseconds answerBound{30000};

struct Answer
{
    bool answered = false;      // false: no answer came within answerBound (the request was closed)
    uint32_t code = 0;          // the Response's code
    const char* uri = "";       // the Response's "uri" ("" when none); valid while the module stays loaded
};

// Exported by the module as `extern "C" bool vellumixLauncherScreenshot(LauncherScreenshot::Answer*)`: fills the
// answer and returns true once, the first time it is asked after the module handed a screenshot on; false otherwise.
constexpr const char* symbolName = "vellumixLauncherScreenshot";
using Taker = bool (*)(Answer*);

}  // namespace LauncherScreenshot
