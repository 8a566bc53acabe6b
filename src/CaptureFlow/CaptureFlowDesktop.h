#pragma once

#include "Capture/PreviousCaptureReplay.h"
#include "Capture/StoredCaptureSelection.h"
#include "CaptureFlow/WindowFocusing.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The desktop a screenshot flow runs on: whether it may take still pictures of the screen or stream it (a desktop may
// offer one and not the other), the window with the keyboard focus and how to give it back, the display under the
// pointer, and where a remembered capture lies on the displays connected now.
class CaptureFlowDesktop : public WindowFocusing
{
public:
    virtual ~CaptureFlowDesktop() = default;

    virtual bool screenCaptureGranted() const = 0;
    virtual bool screenStreamGranted() const = 0;
    // Why the desktop offers no way at all to take still pictures (no service for it), where no permission would
    // help; nothing where a permission is the matter.
    virtual std::optional<QString> screenCaptureUnavailableReason() const { return std::nullopt; }
    // Likewise for streaming the screen (no screen-sharing service), in the person's language.
    virtual std::optional<QString> screenStreamUnavailableReason() const { return std::nullopt; }
    virtual std::optional<quint32> displayUnderPointer() const = 0;
    virtual PreviousCaptureReplay::Outcome previousCaptureOutcome(
        const std::optional<StoredCaptureSelection>& stored) const = 0;
};
