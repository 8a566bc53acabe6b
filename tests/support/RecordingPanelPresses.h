#pragma once

#include "Capture/Recording/RecordingSession.h"

#include <memory>

// The buttons of a recording's control panel as a fake chrome keeps them: presses reach the session it was shown
// for while that session lives, as they do on the real panel.
struct RecordingPanelPresses
{
    bool shown() const { return !listener.expired(); }
    void stop() const
    {
        if (const std::shared_ptr<RecordingSession> session = listener.lock())
            session->stop();
    }
    void discard() const
    {
        if (const std::shared_ptr<RecordingSession> session = listener.lock())
            session->discard();
    }

    std::weak_ptr<RecordingSession> listener;
};
