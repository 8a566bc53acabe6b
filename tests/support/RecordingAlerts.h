#pragma once

#include "Utilities/AlertPresenting.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// Alerts that keep their warnings for the test to read, answer the unsaved-changes question with its first
// button, and the question of a close during a convert as the test says. `whileShown`, when set, runs once while
// the next warning is up, as a person's requests would meanwhile. A warning closes once shown, unless
// `warningsCloseLater` is set: then it stays open until the test closes it (closeWarning()), and what waits for
// no modal alert waits for that.
struct RecordingAlerts : AlertPresenting
{
    QStringList warnings;
    std::function<void()> whileShown;
    bool warningsCloseLater = false;
    std::vector<std::function<void()>> openWarnings;
    std::vector<std::function<void()>> whenNone;
    int stopConversionAnswer = firstButtonReturn;
    int stopConversionQuestions = 0;
    // Runs while the question is up, as the application goes on under a modal alert.
    std::function<void()> whileAskingToStopConversion;

    void showWarning(const QString& title, const QString& message, std::function<void()> closed = {}) override
    {
        warnings.append(title + ": " + message);
        if (const std::function<void()> meanwhile = std::exchange(whileShown, nullptr))
            meanwhile();
        if (warningsCloseLater)
            openWarnings.push_back(std::move(closed));
        else if (closed)
            closed();
    }
    // Closes the oldest open warning, then runs what waited for none to be open.
    void closeWarning()
    {
        const std::function<void()> closed = std::move(openWarnings.front());
        openWarnings.erase(openWarnings.begin());
        if (closed)
            closed();
        while (openWarnings.empty() && !whenNone.empty()) {
            const std::function<void()> then = std::move(whenNone.front());
            whenNone.erase(whenNone.begin());
            then();
        }
    }
    bool hasModalAlert() const override { return !openWarnings.empty(); }
    void whenNoModalAlert(std::function<void()> then) override
    {
        if (openWarnings.empty())
            then();
        else
            whenNone.push_back(std::move(then));
    }
    void confirmUnsavedChanges(std::function<void(int)> answered) override { answered(firstButtonReturn); }
    int confirmStoppingConversion() override
    {
        ++stopConversionQuestions;
        if (whileAskingToStopConversion)
            whileAskingToStopConversion();
        return stopConversionAnswer;
    }
    void showScreenRecordingPermissionDenied(std::function<void()> closed = {}) override
    {
        if (closed)
            closed();
    }
};
