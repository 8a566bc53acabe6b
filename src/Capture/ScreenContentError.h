#pragma once

#include "Platform/PlatformCaptureError.h"
#include "Utilities/LocalizedError.h"

#include <QString>

// A failure of the platform's capture layer itself (X11 grabs, portal requests, PipeWire streams), with a domain and
// a code, before it is mapped to a CaptureError.
class ScreenContentError : public LocalizedError
{
public:
    enum class Kind {
        displayUnavailable,  // no reachable X display (also a Wayland session)
        noCaptureSource,     // the X server lists nothing to capture
        readFailed,          // the server refused or failed a read
        cancelled,           // the person cancelled the desktop's dialog
    };

    ScreenContentError(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    static ScreenContentError fromPlatform(const PlatformCaptureError& error)
    {
        switch (error.kind()) {
        case PlatformCaptureError::Kind::displayUnavailable:
            return ScreenContentError(Kind::displayUnavailable, error.reason());
        case PlatformCaptureError::Kind::noSource:
            return ScreenContentError(Kind::noCaptureSource, error.reason());
        case PlatformCaptureError::Kind::cancelled:
            return ScreenContentError(Kind::cancelled, error.reason());
        case PlatformCaptureError::Kind::readFailed:
            break;
        }
        return ScreenContentError(Kind::readFailed, error.reason());
    }

    Kind kind() const { return m_kind; }
    // What failed, for the log: "display unavailable", "no capture source", "read failed".
    QString kindName() const
    {
        switch (m_kind) {
        case Kind::displayUnavailable:
            return QStringLiteral("display unavailable");
        case Kind::noCaptureSource:
            return QStringLiteral("no capture source");
        case Kind::cancelled:
            return QStringLiteral("cancelled");
        case Kind::readFailed:
            break;
        }
        return QStringLiteral("read failed");
    }
    QString errorDescription() const override { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};
