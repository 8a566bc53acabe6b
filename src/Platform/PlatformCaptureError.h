#pragma once

#include <QString>

#include <stdexcept>

// A failure of a platform backend to reach the display or read its pixels or windows. The capture layer turns
// it into its own errors; the kind tells whether the display is missing altogether or refused one request.
class PlatformCaptureError : public std::runtime_error
{
public:
    enum class Kind {
        displayUnavailable,  // no display this backend can capture (none reachable, or a session it cannot see)
        noSource,            // the display lists nothing to capture
        readFailed,          // the display refused or failed a read
        cancelled,           // the person cancelled the desktop's own dialog: nothing failed
    };

    PlatformCaptureError(Kind kind, const QString& reason)
        : std::runtime_error(reason.toStdString())
        , m_kind(kind)
        , m_reason(reason)
    {
    }

    Kind kind() const { return m_kind; }
    const QString& reason() const { return m_reason; }

private:
    Kind m_kind;
    QString m_reason;
};
