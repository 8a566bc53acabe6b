#pragma once

#include "Platform/MicrophoneCapture.h"

#include <QByteArray>

#include <chrono>
#include <functional>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// The sound server's default source through libpulse (PipeWire's Pulse server too), on libpulse's threaded main
// loop, whose thread delivers the samples: 32-bit float, 44.1 kHz, mono, converted by the server. The server is
// never started for us, and every wait for it has a bound.
class PulseMicrophoneCapture : public MicrophoneCapture
{
public:
    PulseMicrophoneCapture();
    ~PulseMicrophoneCapture() override;

    void configure() override;
    void start(SampleHandler onSamples) override;
    void deliverUntil(qint64 steadyNanoseconds) override;
    void stop() override;

private:
    static void contextStateChanged(pa_context* context, void* self);
    static void streamStateChanged(pa_stream* stream, void* self);
    static void samplesReadable(pa_stream* stream, std::size_t bytes, void* self);
    // Called without the main loop's lock: waits until `done` holds (checked under the lock, whenever the loop is
    // signalled) or `bound` passes.
    bool waitFor(const std::function<bool()>& done, std::chrono::microseconds bound);
    bool waitFor(const std::function<bool()>& done);
    // How long the server may still hold sound that has been heard: its source's latency and a little more.
    std::chrono::microseconds heldSoundBound() const;
    void readAvailable(pa_stream* stream);
    void disconnect();

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    QByteArray m_sourceName;
    SampleHandler m_onSamples;  // used on the loop's thread
    qint64 m_heardUntil = 0;    // the steady time the sound read so far reaches; under the loop's lock
    bool m_configured = false;
};
