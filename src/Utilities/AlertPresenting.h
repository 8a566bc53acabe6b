#pragma once

#include <QString>

#include <functional>

// The application's standard alerts, modal unless they say otherwise.
class AlertPresenting
{
public:
    static constexpr int firstButtonReturn = 1000;
    static constexpr int secondButtonReturn = 1001;
    static constexpr int thirdButtonReturn = 1002;

    virtual ~AlertPresenting() = default;
    virtual void showWarning(const QString& title, const QString& message) = 0;
    // A warning that asks nothing: it returns at once and leaves the application's other windows usable while
    // it shows. A plain warning by default.
    virtual void showNonBlockingWarning(const QString& title, const QString& message) { showWarning(title, message); }
    // A modal warning answered while the event loop goes on: returns at once, and `closed` runs once the person
    // has closed it. A plain warning, then `closed`, by default.
    virtual void showWarningThen(const QString& title, const QString& message, std::function<void()> closed)
    {
        showWarning(title, message);
        closed();
    }
    // Save 1000, Don't Save 1001, Cancel 1002.
    virtual int confirmUnsavedChanges() = 0;
    // A new image is to replace the one being annotated, whose changes are unsaved: Save 1000 (finish it first),
    // Don't Save 1001 (drop the changes), Cancel 1002 (keep it; the new image is not opened).
    virtual int confirmReplacingUnsavedChanges() { return confirmUnsavedChanges(); }
    // The video editor is closed while it converts: Keep Converting 1000 (the window stays), Stop and Discard 1001.
    virtual int confirmStoppingConversion() { return firstButtonReturn; }
    virtual void showScreenRecordingPermissionDenied() = 0;
};
