#pragma once

// What a capture flow gate asks of the flow it guards, and what it tells that flow.
class GatedFlow
{
public:
    virtual ~GatedFlow() = default;

    // Other work of the owner (another capture, a recording) refuses a request without a sign.
    virtual bool isBusyElsewhere() const = 0;
    // The flow's usual permission; without it a request is refused and the person told.
    virtual bool hasPermission() const = 0;
    virtual void gateActiveChanged(bool active) = 0;
    virtual void permissionDenied() = 0;
};
