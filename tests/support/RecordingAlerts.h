#pragma once

#include "Utilities/AlertPresenting.h"

#include <QStringList>

#include <functional>
#include <utility>

// Alerts that keep their warnings for the test to read and answer the unsaved-changes question with its first
// button. `whileShown`, when set, runs once while the next warning is up, as a person's requests would meanwhile.
struct RecordingAlerts : AlertPresenting
{
    QStringList warnings;
    std::function<void()> whileShown;
    void showWarning(const QString& title, const QString& message) override
    {
        warnings.append(title + ": " + message);
        if (const std::function<void()> meanwhile = std::exchange(whileShown, nullptr))
            meanwhile();
    }
    int confirmUnsavedChanges() override { return firstButtonReturn; }
    void showScreenRecordingPermissionDenied() override {}
};
