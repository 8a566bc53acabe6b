#pragma once

#include "Utilities/AlertPresenting.h"

#include <QStringList>

#include <functional>

// Alerts that keep their warnings for the test to read, answer the unsaved-changes question with its first
// button, and the question of a close during a convert as the test says.
struct RecordingAlerts : AlertPresenting
{
    QStringList warnings;
    int stopConversionAnswer = firstButtonReturn;
    int stopConversionQuestions = 0;
    // Runs while the question is up, as the application goes on under a modal alert.
    std::function<void()> whileAskingToStopConversion;

    void showWarning(const QString& title, const QString& message) override { warnings.append(title + ": " + message); }
    int confirmUnsavedChanges() override { return firstButtonReturn; }
    int confirmStoppingConversion() override
    {
        ++stopConversionQuestions;
        if (whileAskingToStopConversion)
            whileAskingToStopConversion();
        return stopConversionAnswer;
    }
    void showScreenRecordingPermissionDenied() override {}
};
