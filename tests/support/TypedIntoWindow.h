#pragma once

#include <QWidget>

// A window of the test's own in the Wayland session, titled "Typed into": the one a person types into while the
// application works, which is to keep the keyboard. Shown once made.
class TypedIntoWindow
{
public:
    TypedIntoWindow();

    // Waits until the compositor reports the window focused.
    bool waitUntilFocused() const;

private:
    QWidget m_window;
};
