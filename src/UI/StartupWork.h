#pragma once

#include <QCoroTask>

// The work the running application does once it is wired, as a task of its own.
class StartupWork
{
public:
    virtual ~StartupWork() = default;

    // Reopens the pins, prunes the history and writes its index, reopens the Quick Access thumbnails, in that
    // order. Failures inside are reported by the overlays themselves.
    virtual QCoro::Task<> restoreOverlays() = 0;
};
