/*
 * Builds each capture error through a named factory, as the constructor is private, and turns its
 * kind and message into the text for the user.
 */
#include "Capture/CaptureError.h"

#include "Utilities/L10n.h"

CaptureError::CaptureError(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
{
}

CaptureError CaptureError::captureFailed(const QString& message)
{
    return CaptureError(Kind::captureFailed, message);
}

// Carries no message; errorDescription() supplies the whole text from the kind.
CaptureError CaptureError::noDisplay()
{
    return CaptureError(Kind::noDisplay, {});
}

CaptureError CaptureError::noPermission()
{
    return CaptureError(Kind::noPermission, {});
}

CaptureError CaptureError::cancelled(const QString& message)
{
    return CaptureError(Kind::cancelled, message);
}

// The text is localised when the error is made, so message() and operator== work on the localised
// text.
CaptureError CaptureError::areaOutsideItsScreen()
{
    return captureFailed(L10n::tr("The area lies outside the screen"));
}

QString CaptureError::errorDescription() const
{
    switch (m_kind) {
    case Kind::captureFailed:
        // The message may itself be a known text with a translation of its own.
        return L10n::tr("Capture failed: %1", {L10n::translated(m_message)});
    case Kind::noDisplay:
        return L10n::tr("No display found");
    case Kind::noPermission:
        return L10n::tr("Screen recording permission denied");
    // A cancel is not reported as a failure, so it gets no "Capture failed" prefix.
    case Kind::cancelled:
        return m_message;
    }
    return {};
}
