#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/CaptureSelectionAction.h"

// What the user chose on the selection overlay: a rectangle on one screen (global points, whole
// points, inside that screen's frame), the action that ended the selection and the microphone switch (false
// unless the overlay showed the recording toolbar).
struct AreaSelectionOutcome
{
    CaptureSelection selection;
    CaptureSelectionAction action = CaptureSelectionAction::capture;
    bool microphoneEnabled = false;

    bool operator==(const AreaSelectionOutcome& other) const
    {
        return selection == other.selection && action == other.action && microphoneEnabled == other.microphoneEnabled;
    }
};
