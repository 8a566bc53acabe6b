#pragma once

#include <QByteArray>
#include <QString>

struct ca_context;

// One event sound of the desktop's sound theme (freedesktop names: "screen-capture", "complete"), through
// libcanberra. Silent where no sound server runs: the program never talks to the sound card itself. A context is
// opened on the first prepare() that finds a sound server and kept; every play uses the same id, so a new play
// first cancels the one still sounding. Main thread.
class CanberraEventSound final
{
public:
    explicit CanberraEventSound(const QString& eventID);
    ~CanberraEventSound();
    CanberraEventSound(const CanberraEventSound&) = delete;
    CanberraEventSound& operator=(const CanberraEventSound&) = delete;

    // Connects to the sound server and loads the sound; does nothing once done or without a server.
    void prepare();
    // Plays the sound from its beginning, cutting short the same sound still playing. True when playback
    // started; false without a sound server or without the sound in the theme.
    bool play();

    // A PulseAudio-compatible server (PulseAudio, or PipeWire's) answers for this session: $PULSE_SERVER is
    // set, or its socket is in the runtime folder.
    static bool soundServerAvailable();

private:
    QByteArray m_eventID;
    ca_context* m_context = nullptr;
    bool m_reportedFailure = false;
};
