/*
 * Fills in the overlay's request for three uses: all-in-one, scrolling and recording. Each factory
 * starts from the struct's defaults and overwrites what differs, so the backdrop stays empty until
 * a caller sets one. Scrolling and recording mark their area as streamed and start from free form,
 * while all-in-one keeps the default of not streamed and takes the caller's preset.
 */
#include "Capture/CaptureSelectionRequest.h"

#include "Utilities/L10n.h"

CaptureSelectionRequest CaptureSelectionRequest::allInOne(bool presetsEnabled, const CapturePreset& initialPreset)
{
    CaptureSelectionRequest request;
    request.minimumSelectionDimension = 24;
    // The hint mentions the R key only when presets can be changed.
    request.helperText = presetsEnabled
        ? L10n::tr("Drag to capture an area. Press R to change preset.")
        : L10n::tr("Drag to capture an area");
    request.actionStyle = CaptureSelectionActionStyle::AllInOne{};
    request.presetsEnabled = presetsEnabled;
    // The list and the initial preset are filled in even when presets are disabled, so
    // presetsEnabled is the field to test, not an empty list.
    request.availablePresets = CapturePreset::allBuiltIns();
    request.initialPreset = initialPreset;
    return request;
}

CaptureSelectionRequest CaptureSelectionRequest::scrolling(double minimumSelectionDimension)
{
    CaptureSelectionRequest request;
    request.minimumSelectionDimension = minimumSelectionDimension;
    request.helperText = L10n::tr("Drag to capture scrolling part of the screen");
    // The button reports capture, not scrolling, so the caller must remember that it asked for a
    // scrolling region.
    request.actionStyle = CaptureSelectionActionStyle::Button{
        L10n::tr("Start"), QStringLiteral("digitalcrown.arrow.counterclockwise"),
        CaptureSelectionAction::capture};
    request.presetsEnabled = false;
    request.availablePresets = CapturePreset::allBuiltIns();
    request.initialPreset = CapturePreset::freeform();
    request.areaIsStreamed = true;
    return request;
}

CaptureSelectionRequest CaptureSelectionRequest::recording(double minimumSelectionDimension, bool defaultMicrophoneEnabled)
{
    CaptureSelectionRequest request;
    request.minimumSelectionDimension = minimumSelectionDimension;
    request.helperText = L10n::tr("Drag to select a recording area");
    request.actionStyle = CaptureSelectionActionStyle::Recording{defaultMicrophoneEnabled};
    request.presetsEnabled = false;
    request.availablePresets = CapturePreset::allBuiltIns();
    request.initialPreset = CapturePreset::freeform();
    request.areaIsStreamed = true;
    return request;
}
