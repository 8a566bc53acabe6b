#include "CaptureFlow/CaptureFlowGate.h"

CaptureFlowGate::CaptureFlowGate(Hooks hooks)
    : m_hooks(std::move(hooks))
{
}

bool CaptureFlowGate::admit(const std::function<bool()>& hasPermission)
{
    if (m_isActive)
        return false;
    if (m_hooks.isExternallyBusy && m_hooks.isExternallyBusy())
        return false;
    const std::function<bool()>& permission = hasPermission ? hasPermission : m_hooks.hasPermission;
    if (permission && !permission()) {
        if (m_hooks.onPermissionDenied)
            m_hooks.onPermissionDenied();
        return false;
    }
    m_isActive = true;
    if (m_hooks.onActiveChanged)
        m_hooks.onActiveChanged(true);
    return true;
}

void CaptureFlowGate::release()
{
    if (!m_isActive)
        return;
    m_isActive = false;
    if (m_hooks.onActiveChanged)
        m_hooks.onActiveChanged(false);
}
