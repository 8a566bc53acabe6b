/*
 * Builds a flow by wrapping the given state in a new owner adapter and handing that to the
 * matching services, which make the controller. Nothing is cached, so a second call makes a second
 * adapter and controller.
 */
#include "UI/ApplicationFlows.h"

#include "CaptureFlow/CaptureFlowController.h"
#include "UI/ApplicationCaptureFlowOwner.h"
#include "UI/ApplicationRecordingFlowOwner.h"
#include "UI/CaptureFlowServices.h"
#include "UI/Recording/RecordingServices.h"

ApplicationFlows::ApplicationFlows(CaptureFlowServices& capture, RecordingServices& recording)
    : m_capture(capture)
    , m_recording(recording)
{
}

std::unique_ptr<CaptureFlowing> ApplicationFlows::makeCaptureFlow(AppState& owner)
{
    return m_capture.makeController(std::make_unique<ApplicationCaptureFlowOwner>(owner));
}

std::unique_ptr<RecordingFlowing> ApplicationFlows::makeRecordingFlow(AppState& owner)
{
    return m_recording.makeController(std::make_unique<ApplicationRecordingFlowOwner>(owner));
}
