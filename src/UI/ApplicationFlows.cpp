#include "UI/ApplicationFlows.h"

#include "CaptureFlow/CaptureFlowController.h"
#include "UI/CaptureFlowServices.h"
#include "UI/Recording/RecordingServices.h"

#include <QPointer>

namespace ApplicationFlows {

AppState::FlowFactories over(CaptureFlowServices& capture, RecordingServices& recording)
{
    AppState::FlowFactories flows;
    CaptureFlowServices* services = &capture;
    flows.captureFlow = [services](AppState& state) -> std::unique_ptr<CaptureFlowing> {
        const QPointer<AppState> owner(&state);
        CaptureFlowServices::OwnerHooks hooks;
        hooks.isExternallyBusy = [owner] { return owner && owner->isBusy(); };
        hooks.onCaptureStateChanged = [owner](bool capturing) {
            if (owner)
                owner->setCapturing(capturing);
        };
        hooks.onCaptureStored = [owner](const QImage& image) {
            if (owner)
                owner->setLastCapture(image);
        };
        // A switch on the all-in-one toolbar is a new request of the application.
        hooks.onAllInOneModeSwitch = [owner](const AllInOneModeSwitch::Request& request) {
            if (!owner)
                return;
            if (const auto* fullScreen = std::get_if<AllInOneModeSwitch::FullScreen>(&request))
                owner->startFullScreenCapture(fullScreen->displayID);
            else if (std::holds_alternative<AllInOneModeSwitch::Window>(request))
                owner->startCapture(CaptureMode::window);
            else
                owner->startRecording();
        };
        return services->makeController(std::move(hooks));
    };
    RecordingServices* recordingServices = &recording;
    flows.recordingFlow = [recordingServices](AppState& state) -> std::unique_ptr<RecordingFlowing> {
        const QPointer<AppState> owner(&state);
        RecordingServices::OwnerHooks hooks;
        hooks.isExternallyBusy = [owner] { return owner && owner->isBusy(); };
        hooks.onRecordingStateChanged = [owner](bool running) {
            if (owner)
                owner->setRecording(running);
        };
        return recordingServices->makeController(std::move(hooks));
    };
    return flows;
}

}  // namespace ApplicationFlows
