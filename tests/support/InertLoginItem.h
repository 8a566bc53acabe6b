#pragma once

#include "App/LoginItemAccess.h"

// A login item that is off and accepts every change without making it: settings tests leave the desktop alone.
class InertLoginItem final : public LoginItemAccess
{
public:
    bool isEnabled() const override { return false; }
    bool setEnabled(bool) override { return true; }
};
