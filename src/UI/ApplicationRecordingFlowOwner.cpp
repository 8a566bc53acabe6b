/*
 * Reports to the application state whether a recording runs, and answers not busy once that state
 * is gone.
 */
#include "UI/ApplicationRecordingFlowOwner.h"

#include "App/AppState.h"

ApplicationRecordingFlowOwner::ApplicationRecordingFlowOwner(AppState& state)
    : m_state(&state)
{
}

bool ApplicationRecordingFlowOwner::isBusy() const
{
    return m_state && m_state->isBusy();
}

void ApplicationRecordingFlowOwner::recordingStateChanged(bool recording)
{
    if (m_state)
        m_state->setRecording(recording);
}
