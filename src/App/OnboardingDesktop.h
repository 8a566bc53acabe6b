#pragma once

#include "Shortcuts/GlobalShortcutName.h"

// What the first-run guide asks of the desktop.
class OnboardingDesktop
{
public:
    virtual ~OnboardingDesktop() = default;

    // Whether screen capture works now.
    virtual bool screenCaptureGranted() const = 0;
    // Whether this desktop's own keyboard settings, where its screenshot keys are turned off, are known here.
    virtual bool knowsKeyboardSettings() const = 0;
    // Whether any of the desktop's own screenshot keys is on (any doubt counts as on).
    virtual bool systemShortcutsEnabled() const = 0;
    // Whether another program holds the shortcut's keys, so pressing them does nothing here.
    virtual bool shortcutTaken(GlobalShortcutName name) const = 0;
};
