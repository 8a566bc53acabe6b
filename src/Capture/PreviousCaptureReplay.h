#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/Screen.h"
#include "Capture/StoredCaptureSelection.h"

#include <optional>
#include <variant>
#include <vector>

class Screens;

// Turns the remembered previous capture back into something that can be captured now.
namespace PreviousCaptureReplay {

// Capture the whole display with this identifier (whether it is connected is the capture's concern).
struct Fullscreen
{
    quint32 displayID = 0;
    bool operator==(const Fullscreen&) const = default;
};
struct NothingStored
{
    bool operator==(const NothingStored&) const = default;
};
// An area is remembered but there is no screen at all to place it on.
struct DisplayGone
{
    bool operator==(const DisplayGone&) const = default;
};
using Outcome = std::variant<Fullscreen, CaptureSelection, NothingStored, DisplayGone>;

// Against the connected screens; an area whose display is gone lands on the main (else first) screen. Main thread.
Outcome outcomeAgainstConnectedScreens(const std::optional<StoredCaptureSelection>& stored, const Screens& screens);
Outcome outcome(const std::optional<StoredCaptureSelection>& stored, const std::vector<Screen>& screens,
                const std::optional<Screen>& main);

}  // namespace PreviousCaptureReplay
