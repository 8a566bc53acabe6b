#pragma once

// Gets the media libraries a recording needs ready in the background while the person selects the area.
class RecordingMediaPreparing
{
public:
    virtual ~RecordingMediaPreparing() = default;

    // Returns at once.
    virtual void prepareMedia() = 0;
};
