#pragma once

#include <QCoroTask>

#include <chrono>

// Where a completed capture gives the keyboard focus back, as the focus restorer tries it. Main thread.
class FocusReturning
{
public:
    virtual ~FocusReturning() = default;

    // Whether the focus is where it should be (or there is nowhere to give it back to).
    virtual bool isFocusBack() const = 0;
    // Asks for the activation.
    virtual void returnFocus() = 0;
    // Ends once the desktop tells of a change of the focus, or once `bound` has passed.
    virtual QCoro::Task<> focusChange(std::chrono::milliseconds bound) = 0;
};
