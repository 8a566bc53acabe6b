#pragma once

#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <functional>

// The settings of every recording. The defaults are the values the application uses. Both providers may be
// called from any thread.
struct RecordingConfiguration {
    double minimumSelectionDimension = 120;  // points
    int frameRate = 30;
    bool showsCursor = true;
    bool dimsOutsideSelection = true;
    bool defaultMicrophoneEnabled = false;
    double chromePadding = 14;               // points
    double selectionStrokeWidth = 2;         // points
    QSizeF recordingPanelSize{0, 0};         // points; RecordingControlPanelMetrics::panelSize()
    double panelAnchorHeight = 68;           // points
    // The folder of new recordings; throws RecordingError on failure. By default the user's Desktop.
    std::function<QString()> recordingDirectoryProvider;
    // The file name of a recording started at the given local time.
    std::function<QString(const QDateTime&)> fileNameProvider;

    RecordingConfiguration();
};
