#pragma once

#include "CaptureFlow/Recording/RecordingFlowOwner.h"

#include <QPointer>

class AppState;

// The application state as the owner of its recording flow: busy while a capture or a recording runs, and told
// when the flow records. Holds the state weakly; once it is gone it is never busy and hears nothing.
class ApplicationRecordingFlowOwner final : public RecordingFlowOwner
{
public:
    explicit ApplicationRecordingFlowOwner(AppState& state);

    bool isBusy() const override;
    void recordingStateChanged(bool recording) override;

private:
    QPointer<AppState> m_state;
};
