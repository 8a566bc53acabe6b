#pragma once

#include "Platform/Media/MicrophoneSampleClock.h"
#include "Platform/MicrophoneCapture.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// The sound server's default source through libpulse (PipeWire's Pulse server too), on libpulse's threaded main
// loop, whose thread delivers the samples: 32-bit float, 44.1 kHz, mono, converted by the server. The server is
// never started for us, and every wait for it has a bound. Buffers are stamped by their place in the stream on a
// MicrophoneSampleClock; those read before the stream's first timing update wait for it.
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
    static void timingUpdated(pa_stream* stream, void* self);
    // Called without the main loop's lock: waits until `done` holds (checked under the lock, whenever the loop is
    // signalled) or `bound` passes.
    bool waitFor(const std::function<bool()>& done, std::chrono::microseconds bound);
    bool waitFor(const std::function<bool()>& done);
    // How long the server may still hold sound that has been heard: its source's latency and a little more.
    std::chrono::microseconds heldSoundBound() const;
    void readAvailable(pa_stream* stream);
    // Tells the clock how old the first sample not yet read is, when the server has said.
    void readLatency(pa_stream* stream);
    // Stamps and hands on the buffers waiting for the clock, once it is known.
    void deliverHeld();
    void disconnect();

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    QByteArray m_sourceName;
    SampleHandler m_onSamples;  // used on the loop's thread
    qint64 m_heardUntil = 0;    // the steady time the sound read so far reaches; under the loop's lock
    // On the loop's thread:
    MicrophoneSampleClock m_clock;
    qint64 m_readSamples = 0;                 // samples read from the stream so far, holes included
    std::vector<AudioSampleBuffer> m_held;    // read before the clock was known; stamped with their position
    bool m_configured = false;
};
