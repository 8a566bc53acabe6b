#pragma once

#include <QString>

#include <memory>

// One event sound of the desktop's sound theme (freedesktop names: "screen-capture", "complete"). Main thread.
class EventSound
{
public:
    virtual ~EventSound() = default;

    // Connects to the sound server and loads the sound; does nothing once done or without a server.
    virtual void prepare() = 0;
    // Plays the sound from its beginning, cutting short the same sound still playing. True when playback
    // started; false without a sound server or without the sound in the theme.
    virtual bool play() = 0;

    // The sound through libcanberra. Silent where no sound server runs: the program never talks to the sound
    // card itself.
    static std::unique_ptr<EventSound> fromSoundTheme(const QString& eventID);
};
