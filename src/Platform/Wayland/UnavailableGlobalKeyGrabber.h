#pragma once

#include "Platform/GlobalKeyGrabber.h"

// A session where no program can take keys for the whole desktop: every grab is refused as unavailable.
class UnavailableGlobalKeyGrabber : public GlobalKeyGrabber
{
    Q_OBJECT

public:
    using GlobalKeyGrabber::GlobalKeyGrabber;

    bool isActive() const override { return false; }
    GrabResult grab(int, int, Qt::KeyboardModifiers) override { return GrabResult::unavailable; }
    void ungrab(int) override {}
};
