/*
 * Does its work in the destructor, testing the owner first because the gate is held by plain
 * reference.
 */
#include "CaptureFlow/CaptureFlowGateRelease.h"

#include "CaptureFlow/CaptureFlowGate.h"

CaptureFlowGateRelease::CaptureFlowGateRelease(QPointer<QObject> owner, CaptureFlowGate& gate,
                                               std::function<void()> finished)
    : m_owner(std::move(owner))
    , m_gate(gate)
    , m_finished(std::move(finished))
{
}

CaptureFlowGateRelease::~CaptureFlowGateRelease()
{
    if (!m_owner)
        return;
    // Released before the report, so a request made from m_finished finds the gate free.
    m_gate.release();
    m_finished();
}
