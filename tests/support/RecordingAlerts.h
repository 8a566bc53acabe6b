#pragma once

#include "Utilities/AlertPresenting.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// Alerts that keep their warnings for the test to read, answer the unsaved-changes question with its first
// button, and the question of a close during a convert as the test says. `whileShown`, when set, runs once while
// the next warning is up, as a person's requests would meanwhile. While `warningsCloseLater` is set, a warning
// answered while the event loop goes on stays open until the test runs its entry of `openWarnings`.
struct RecordingAlerts : AlertPresenting
{
    QStringList warnings;
    std::function<void()> whileShown;
    bool warningsCloseLater = false;
    std::vector<std::function<void()>> openWarnings;
    int stopConversionAnswer = firstButtonReturn;
    int stopConversionQuestions = 0;
    // Runs while the question is up, as the application goes on under a modal alert.
    std::function<void()> whileAskingToStopConversion;

    void showWarning(const QString& title, const QString& message) override
    {
        warnings.append(title + ": " + message);
        if (const std::function<void()> meanwhile = std::exchange(whileShown, nullptr))
            meanwhile();
    }
    void showWarningThen(const QString& title, const QString& message, std::function<void()> closed) override
    {
        if (!warningsCloseLater)
            return AlertPresenting::showWarningThen(title, message, std::move(closed));
        warnings.append(title + ": " + message);
        openWarnings.push_back(std::move(closed));
    }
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
