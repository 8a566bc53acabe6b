#pragma once

#include <QCoroTask>
#include <QtGlobal>

#include <chrono>
#include <optional>

// The desktop's keyboard focus as a flow reads and gives it: the window that has it, asking for another, and
// waiting for the desktop's notice that it moved. Main thread.
class WindowFocusing
{
public:
    virtual ~WindowFocusing() = default;

    virtual std::optional<quint64> activeWindow() const = 0;
    virtual void activateWindow(quint64 window) = 0;
    // Ends once the desktop tells of another active window, or once `bound` has passed.
    virtual QCoro::Task<> activeWindowChange(std::chrono::milliseconds bound) = 0;
};
