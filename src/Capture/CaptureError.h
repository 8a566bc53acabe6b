#pragma once

#include "Utilities/LocalizedError.h"

#include <QString>

// The one error of the capture backends: a failure with the platform's message, no display, or no permission; or
// the person's own Cancel in a dialog of the desktop, which asks before it hands over the screen (a Wayland portal).
class CaptureError : public LocalizedError
{
public:
    enum class Kind { captureFailed, noDisplay, noPermission, cancelled };

    static CaptureError captureFailed(const QString& message);
    static CaptureError noDisplay();
    static CaptureError noPermission();
    // A capture that ends quietly, as one cancelled on our own overlay does; `message` says what was cancelled.
    static CaptureError cancelled(const QString& message);
    // A capture failure for an area that has no pixel on the screen it is given on.
    static CaptureError areaOutsideItsScreen();

    Kind kind() const { return m_kind; }
    // The payload of captureFailed and cancelled (empty for the other kinds).
    QString message() const { return m_message; }

    // "Capture failed: <message>", "No display found" or "Screen recording permission denied", localised; a
    // cancel's message as it is.
    QString errorDescription() const override;

    bool operator==(const CaptureError& other) const { return m_kind == other.m_kind && m_message == other.m_message; }

private:
    CaptureError(Kind kind, QString message);

    Kind m_kind;
    QString m_message;
};
