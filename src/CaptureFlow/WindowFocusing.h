#pragma once

#include <QtGlobal>

#include <optional>

// The desktop's keyboard focus as a flow reads and gives it: the window that has it, and asking for another.
// Main thread.
class WindowFocusing
{
public:
    virtual ~WindowFocusing() = default;

    virtual std::optional<quint64> activeWindow() const = 0;
    virtual void activateWindow(quint64 window) = 0;
};
