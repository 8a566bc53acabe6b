#pragma once

// Notices a display server that stopped answering (see PlatformBackend::watchDisplay). Destroying it stops the
// watch.
class DisplayWatchdog
{
public:
    virtual ~DisplayWatchdog();
};
