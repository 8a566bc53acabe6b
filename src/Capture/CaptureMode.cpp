/*
 * Maps each mode to a fixed text and back. The reverse lookup walks allCases() and compares raw
 * values, so a mode left out of that list could be written but not read back.
 */
#include "Capture/CaptureMode.h"

QList<CaptureMode> CaptureMode::allCases()
{
    return {area, fullscreen, window, scrolling};
}

std::optional<CaptureMode> CaptureMode::fromRawValue(const QString& rawValue)
{
    for (CaptureMode mode : allCases()) {
        if (mode.rawValue() == rawValue)
            return mode;
    }
    return std::nullopt;
}

QString CaptureMode::rawValue() const
{
    switch (m_value) {
    case area: return QStringLiteral("Area");
    case fullscreen: return QStringLiteral("Full Screen");
    case window: return QStringLiteral("Window");
    case scrolling: return QStringLiteral("Scrolling");
    }
    return {};
}
