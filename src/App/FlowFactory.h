#pragma once

#include "App/CaptureFlowing.h"
#include "App/RecordingFlowing.h"

#include <memory>

class AppState;

// Builds the application state's screenshot and recording flows, each when the state first needs it; each flow
// receives the state for the busy test and what it reports. Null for a flow not built into this program.
class FlowFactory
{
public:
    virtual ~FlowFactory() = default;

    virtual std::unique_ptr<CaptureFlowing> makeCaptureFlow(AppState& owner) = 0;
    virtual std::unique_ptr<RecordingFlowing> makeRecordingFlow(AppState& owner) = 0;
};
