#pragma once

#include <QtGlobal>

// The settings shared by the interactive and the headless scrolling capture (points unless stated).
struct ScrollingCaptureConfiguration
{
    double minimumSelectionDimension = 0;
    qint64 minimumAppendedRows = 0;
    quint64 pollingIntervalNanoseconds = 0;
    double previewWidth = 0;
    double previewMinHeight = 0;
    double previewMaxHeightRatio = 0;
    double previewGap = 0;
    double chromePadding = 0;
    double selectionStrokeWidth = 0;

    // The values every scrolling capture of this application uses.
    static ScrollingCaptureConfiguration standard()
    {
        return {120, 12, 16'000'000, 190, 72, 0.72, 8, 14, 2};
    }
};
