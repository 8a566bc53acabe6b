#pragma once

#include <QString>

// The application's standard modal alerts.
class AlertPresenting
{
public:
    static constexpr int firstButtonReturn = 1000;
    static constexpr int secondButtonReturn = 1001;
    static constexpr int thirdButtonReturn = 1002;

    virtual ~AlertPresenting() = default;
    virtual void showWarning(const QString& title, const QString& message) = 0;
    // Save 1000, Don't Save 1001, Cancel 1002.
    virtual int confirmUnsavedChanges() = 0;
    virtual void showScreenRecordingPermissionDenied() = 0;
};
