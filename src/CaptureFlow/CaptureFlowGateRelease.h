#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class CaptureFlowGate;

// Releases a flow's gate and reports the flow finished when a flow coroutine ends, however it ends (returned,
// thrown, or its frame destroyed unresumed), unless the owner of the gate is gone by then.
class CaptureFlowGateRelease
{
public:
    CaptureFlowGateRelease(QPointer<QObject> owner, CaptureFlowGate& gate, std::function<void()> finished);
    ~CaptureFlowGateRelease();

    CaptureFlowGateRelease(const CaptureFlowGateRelease&) = delete;
    CaptureFlowGateRelease& operator=(const CaptureFlowGateRelease&) = delete;

private:
    QPointer<QObject> m_owner;
    CaptureFlowGate& m_gate;
    std::function<void()> m_finished;
};
