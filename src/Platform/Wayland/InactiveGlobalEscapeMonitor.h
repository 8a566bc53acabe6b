#pragma once

#include "Platform/GlobalEscapeMonitor.h"

// A session that shows no program the keys pressed in others' windows: it never sees a press.
class InactiveGlobalEscapeMonitor : public GlobalEscapeMonitor
{
    Q_OBJECT

public:
    using GlobalEscapeMonitor::GlobalEscapeMonitor;

    bool isActive() const override { return false; }
};
