/*
 * Keeps one flag for the running flow: admit() tests it, then the owner's other work, then the
 * permission, and release() clears it; the owner hears of both changes.
 */
#include "CaptureFlow/CaptureFlowGate.h"

#include "CaptureFlow/GatedFlow.h"

CaptureFlowGate::CaptureFlowGate(GatedFlow& flow)
    : m_flow(flow)
{
}

bool CaptureFlowGate::admit(const std::function<bool()>& hasPermission, const std::function<void()>& denied)
{
    if (m_isActive)
        return false;
    if (m_flow.isBusyElsewhere())
        return false;
    if (!(hasPermission ? hasPermission() : m_flow.hasPermission())) {
        // `denied` counts only together with the caller's own check; given alone it is ignored.
        if (hasPermission && denied)
            denied();
        else
            m_flow.permissionDenied();
        return false;
    }
    m_isActive = true;
    m_flow.gateActiveChanged(true);
    return true;
}

void CaptureFlowGate::release()
{
    if (!m_isActive)
        return;
    m_isActive = false;
    m_flow.gateActiveChanged(false);
}
