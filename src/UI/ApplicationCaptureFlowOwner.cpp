/*
 * Passes a screenshot flow's reports on to the application state and turns a toolbar mode switch
 * into a request there. Each method tests the weak pointer before using the state.
 */
#include "UI/ApplicationCaptureFlowOwner.h"

#include "App/AppState.h"

ApplicationCaptureFlowOwner::ApplicationCaptureFlowOwner(AppState& state)
    : m_state(&state)
{
}

bool ApplicationCaptureFlowOwner::isBusy() const
{
    return m_state && m_state->isBusy();
}

void ApplicationCaptureFlowOwner::captureStateChanged(bool capturing)
{
    if (m_state)
        m_state->setCapturing(capturing);
}

void ApplicationCaptureFlowOwner::captureStored(const QImage& image)
{
    if (m_state)
        m_state->setLastCapture(image);
}

// Only a full screen request carries a value, its display; whatever is neither full screen nor
// window starts a recording.
void ApplicationCaptureFlowOwner::switchMode(const AllInOneModeSwitch::Request& request)
{
    if (!m_state)
        return;
    // A switch on the all-in-one toolbar is a new request of the application.
    if (const auto* fullScreen = std::get_if<AllInOneModeSwitch::FullScreen>(&request))
        m_state->startFullScreenCapture(fullScreen->displayID);
    else if (std::holds_alternative<AllInOneModeSwitch::Window>(request))
        m_state->startCapture(CaptureMode::window);
    else
        m_state->startRecording();
}
