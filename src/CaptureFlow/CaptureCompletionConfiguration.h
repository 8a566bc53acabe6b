#pragma once

#include "CaptureFlow/CaptureCompletionDiagnostics.h"
#include "CaptureFlow/CaptureFocusRestorePolicy.h"
#include "CaptureFlow/InteractiveCapturePresentationRestorer.h"

#include <memory>

class CaptureSoundPlaying;

// What one completion needs besides the settings: whether and how to give the focus back, the sound to play and
// where its timeline goes.
struct CaptureCompletionConfiguration
{
    CaptureFocusRestorePolicy focusRestore = CaptureFocusRestorePolicy::restore;
    InteractiveCapturePresentationRestorer presentationRestorer;
    std::shared_ptr<CaptureSoundPlaying> soundPlayer;  // may be null: no sound
    CaptureCompletionDiagnostics diagnostics;
};
