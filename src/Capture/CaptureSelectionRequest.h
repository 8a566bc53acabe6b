#pragma once

#include "Capture/CapturePreset.h"
#include "Capture/CaptureSelectionActionStyle.h"
#include "Capture/FrozenScreens.h"

#include <QList>
#include <QString>

#include <optional>

// What the selection overlay asks of the user.
struct CaptureSelectionRequest
{
    double minimumSelectionDimension = 0;  // points
    QString helperText;                    // already localised
    CaptureSelectionActionStyle::Style actionStyle = CaptureSelectionActionStyle::AllInOne{};
    bool presetsEnabled = false;
    QList<CapturePreset> availablePresets;
    CapturePreset initialPreset = CapturePreset::freeform();
    // When present the overlay shows these images instead of the live screens.
    std::optional<FrozenScreens> backdrop;
    // The chosen area is read through a screen stream afterwards (a recording, a scrolling capture), never from a
    // still picture: where a still picture is a question to the desktop, the area is chosen without one.
    bool areaIsStreamed = false;

    // The all-in-one capture: minimum 24, presets per the settings.
    static CaptureSelectionRequest allInOne(bool presetsEnabled, const CapturePreset& initialPreset);
    // The scrolling capture's region: a "Start" button, no presets.
    static CaptureSelectionRequest scrolling(double minimumSelectionDimension);
    // The recording area: the recording toolbar, no presets.
    static CaptureSelectionRequest recording(double minimumSelectionDimension, bool defaultMicrophoneEnabled);
};
