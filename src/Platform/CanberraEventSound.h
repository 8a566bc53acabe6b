#pragma once

#include "Platform/EventSound.h"

#include <QByteArray>

struct ca_context;

// EventSound over libcanberra. A context is opened on the first prepare() that finds a sound server and kept;
// every play uses the same id, so a new play first cancels the one still sounding.
class CanberraEventSound final : public EventSound
{
public:
    explicit CanberraEventSound(const QString& eventID);
    ~CanberraEventSound() override;

    void prepare() override;
    bool play() override;

    // A PulseAudio-compatible server (PulseAudio, or PipeWire's) answers for this session: $PULSE_SERVER is
    // set, or its socket is in the runtime folder.
    static bool soundServerAvailable();

private:
    QByteArray m_eventID;
    ca_context* m_context = nullptr;
    bool m_reportedFailure = false;
};
