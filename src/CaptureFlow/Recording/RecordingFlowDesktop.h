#pragma once

#include "CaptureFlow/WindowFocusing.h"

#include <QPointF>

#include <QCoroTask>
#include <QRect>
#include <QtGlobal>

#include <functional>
#include <optional>

// The desktop a recording runs on: whether it may record the screen, the window with the keyboard focus and how
// to ask for one (the focus given back, the recorded application brought forward), the windows of other
// applications, and the application's own windows that would otherwise be recorded.
class RecordingFlowDesktop : public WindowFocusing
{
public:
    virtual ~RecordingFlowDesktop() = default;

    virtual bool screenRecordingGranted() const = 0;
    // Why this desktop offers no way at all to record the screen (no service for it), in the person's language,
    // where no permission would help; nothing where a permission is the matter, and by default.
    virtual std::optional<QString> screenRecordingUnavailableReason() const { return std::nullopt; }
    // The window of another application under a point (global points), if any.
    virtual std::optional<quint64> windowAt(const QPointF& point) const = 0;
    // Withdraws the application's own windows that lie over the recorded region (root pixels); the answer brings
    // them back.
    virtual QCoro::Task<std::function<void()>> withdrawOwnWindows(QRect regionInRoot) = 0;
};
