#pragma once

#include "Utilities/AlertPresenting.h"

#include <QStringList>

// Alerts that keep their warnings for the test to read and answer the unsaved-changes question with its first
// button.
struct RecordingAlerts : AlertPresenting
{
    QStringList warnings;
    void showWarning(const QString& title, const QString& message) override { warnings.append(title + ": " + message); }
    int confirmUnsavedChanges() override { return firstButtonReturn; }
    void showScreenRecordingPermissionDenied() override {}
};
