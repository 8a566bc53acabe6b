#pragma once

#include "Platform/SyntheticPointer.h"

// A session that lets no program post pointer input or read the pointer: every request is refused.
class InertSyntheticPointer : public SyntheticPointer
{
public:
    bool canPostEvents() override { return false; }
    bool postWheelClicks(Wheel, int) override { return false; }
    bool warpPointer(QPoint) override { return false; }
    std::optional<QPoint> pointerPosition() override { return std::nullopt; }
};
