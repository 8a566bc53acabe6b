#pragma once

#include <memory>

// How the settings store reads and changes the login item; the system's by default, a fake in tests.
class LoginItemAccess
{
public:
    virtual ~LoginItemAccess() = default;

    virtual bool isEnabled() const = 0;
    // True when nothing had to be done or the change succeeded.
    virtual bool setEnabled(bool enabled) = 0;

    // The desktop's autostart entry (LoginItemManager).
    static std::shared_ptr<LoginItemAccess> system();
};
