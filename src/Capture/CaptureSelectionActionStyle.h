#pragma once

#include "Capture/CaptureSelectionAction.h"

#include <QString>

#include <variant>

// What kind of toolbar the selection overlay shows.
namespace CaptureSelectionActionStyle {

// A single confirming button that yields `action`.
struct Button
{
    QString title;
    QString symbolName;
    CaptureSelectionAction action = CaptureSelectionAction::capture;
    bool operator==(const Button&) const = default;
};

// The recording toolbar; its microphone switch starts in the given state.
struct Recording
{
    bool defaultMicrophoneEnabled = false;
    bool operator==(const Recording&) const = default;
};

// The all-in-one toolbar with a button per action.
struct AllInOne
{
    bool operator==(const AllInOne&) const = default;
};

using Style = std::variant<Button, Recording, AllInOne>;

}  // namespace CaptureSelectionActionStyle
