#pragma once

#include "Utilities/LocalizedError.h"

#include <QString>

// The one error of the capture backends: a failure with the platform's message, no display, or no permission.
class CaptureError : public LocalizedError
{
public:
    enum class Kind { captureFailed, noDisplay, noPermission };

    static CaptureError captureFailed(const QString& message);
    static CaptureError noDisplay();
    static CaptureError noPermission();

    Kind kind() const { return m_kind; }
    // The payload of captureFailed (empty for the other kinds).
    QString message() const { return m_message; }

    // "Capture failed: <message>", "No display found" or "Screen recording permission denied", localised.
    QString errorDescription() const override;

    bool operator==(const CaptureError& other) const { return m_kind == other.m_kind && m_message == other.m_message; }

private:
    CaptureError(Kind kind, QString message);

    Kind m_kind;
    QString m_message;
};
