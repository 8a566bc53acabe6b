#include "UI/ApplicationFlows.h"

#include "CaptureFlow/CaptureFlowController.h"
#include "UI/ApplicationCaptureFlowOwner.h"
#include "UI/ApplicationRecordingFlowOwner.h"
#include "UI/CaptureFlowServices.h"
#include "UI/Recording/RecordingServices.h"

namespace ApplicationFlows {

AppState::FlowFactories over(CaptureFlowServices& capture, RecordingServices& recording)
{
    AppState::FlowFactories flows;
    CaptureFlowServices* services = &capture;
    flows.captureFlow = [services](AppState& state) -> std::unique_ptr<CaptureFlowing> {
        return services->makeController(std::make_unique<ApplicationCaptureFlowOwner>(state));
    };
    RecordingServices* recordingServices = &recording;
    flows.recordingFlow = [recordingServices](AppState& state) -> std::unique_ptr<RecordingFlowing> {
        return recordingServices->makeController(std::make_unique<ApplicationRecordingFlowOwner>(state));
    };
    return flows;
}

}  // namespace ApplicationFlows
