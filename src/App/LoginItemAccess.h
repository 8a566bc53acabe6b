#pragma once

#include <functional>

// How the settings store reads and changes the login item; the system's by default, a fake in tests.
struct LoginItemAccess
{
    std::function<bool()> isEnabled;
    // True when nothing had to be done or the change succeeded.
    std::function<bool(bool enabled)> setEnabled;

    static LoginItemAccess system();
};
