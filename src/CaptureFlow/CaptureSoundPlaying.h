#pragma once

// The completion sound of a capture. Main thread.
class CaptureSoundPlaying
{
public:
    virtual ~CaptureSoundPlaying() = default;
    // Makes the sound ready to play; cheap once done.
    virtual void prepare() = 0;
    // Plays the sound from its beginning, cutting short one still playing; true when playback started.
    virtual bool play() = 0;
};
