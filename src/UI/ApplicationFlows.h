#pragma once

#include "App/FlowFactory.h"

class CaptureFlowServices;
class RecordingServices;

// The application state's screenshot and recording flows, built over the application's services when first
// asked for. The flows tell the state what they do (capturing, recording, the last capture) and ask it whether
// the other one is busy; the all-in-one toolbar's mode switches become new requests of the state. The services
// must outlive the flows.
class ApplicationFlows final : public FlowFactory
{
public:
    ApplicationFlows(CaptureFlowServices& capture, RecordingServices& recording);

    std::unique_ptr<CaptureFlowing> makeCaptureFlow(AppState& owner) override;
    std::unique_ptr<RecordingFlowing> makeRecordingFlow(AppState& owner) override;

private:
    CaptureFlowServices& m_capture;
    RecordingServices& m_recording;
};
