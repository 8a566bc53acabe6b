#pragma once

// What the scrolling capture's chrome tells its session: the presses on its control panel. Main thread.
class ScrollingCaptureChromeListener
{
public:
    virtual ~ScrollingCaptureChromeListener() = default;

    virtual void done() = 0;
    virtual void cancel() = 0;
    virtual void toggleAutoScroll() = 0;
};
