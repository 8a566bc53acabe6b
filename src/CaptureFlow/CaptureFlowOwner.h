#pragma once

#include "CaptureFlow/AllInOneModeSwitch.h"

#include <QImage>

// What the owner of a screenshot flow (the application state) learns and decides: whether other work keeps it
// busy, when the flow captures, the images the flow keeps, and the new request an all-in-one mode switch becomes.
class CaptureFlowOwner
{
public:
    virtual ~CaptureFlowOwner() = default;

    // While busy (another capture, a recording), a request is refused without a sign.
    virtual bool isBusy() const = 0;
    virtual void captureStateChanged(bool capturing) = 0;
    // Each image the flow hands to the history, captured or edited, just before it goes there.
    virtual void captureStored(const QImage& image) = 0;
    // Called after the flow released its gate, so the new request passes it afresh.
    virtual void switchMode(const AllInOneModeSwitch::Request& request) = 0;
};
