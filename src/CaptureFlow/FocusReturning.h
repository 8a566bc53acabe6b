#pragma once

// Where a completed capture gives the keyboard focus back, as the focus restorer tries it. Main thread.
class FocusReturning
{
public:
    virtual ~FocusReturning() = default;

    // Whether the focus is where it should be (or there is nowhere to give it back to).
    virtual bool isFocusBack() const = 0;
    // Asks for the activation.
    virtual void returnFocus() = 0;
};
