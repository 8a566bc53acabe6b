#pragma once

#include <functional>

class GatedFlow;

// Admits one capture flow at a time. A request is refused without a sign while a flow of this gate runs or the
// owner reports that it is busy (another capture, a recording); without screen-capture permission it is refused
// and the owner is told. Admission and release are tested and set without suspending, on the main thread, so
// two requests can never both pass.
class CaptureFlowGate
{
public:
    // The flow must outlive the gate.
    explicit CaptureFlowGate(GatedFlow& flow);

    bool isActive() const { return m_isActive; }
    // True when the caller may run its flow; the gate is then active until release(). `hasPermission`, when given,
    // is the flow's own permission check in place of the gate's (a flow that needs other access than the rest), and
    // `denied` tells the person what that missing access is, in place of the flow's usual permissionDenied().
    bool admit(const std::function<bool()>& hasPermission = {}, const std::function<void()>& denied = {});
    // Does nothing when the gate is not active (a flow that already handed over releases early).
    void release();

private:
    GatedFlow& m_flow;
    bool m_isActive = false;
};
