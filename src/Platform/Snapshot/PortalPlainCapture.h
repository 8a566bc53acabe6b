#pragma once

#include "Platform/Snapshot/PortalScreenshotCall.h"

#include <optional>
#include <string>

// The plain full-screen capture in a Wayland session of one output: the Screenshot portal's picture written as it
// came, when it is a plain RGB PNG of exactly that output, as the full command line writes it then. Before the
// desktop is asked, anything else (no compositor, several outputs, no portal) leaves the command to the full
// command line untouched; once asked, anything else hands the desktop's answer on to it (LauncherScreenshot).
namespace PortalPlainCapture {

struct Result
{
    bool written = false;  // the picture is written and the answer printed
    std::optional<PortalScreenshotCall::Outcome> handOn;  // the desktop's answer, for the full command line
};

Result capture(const std::string& out);

}  // namespace PortalPlainCapture
