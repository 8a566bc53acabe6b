/*
 * Records the sound server's default source and hands the sound to a handler in buffers stamped on
 * the steady clock. libpulse runs the callbacks on its main loop's thread with the loop's lock
 * held; the calling thread takes the same lock to touch shared state and sleeps in waitFor() until
 * a callback signals. configure() connects and finds the source, and start() opens the stream.
 * From then on readAvailable() queues buffers by sample position, and deliverHeld() turns
 * positions into times once the clock has a reading. The handler therefore runs on the loop's
 * thread and must not call methods that take the lock.
 */
#include "Platform/Media/PulseMicrophoneCapture.h"

#include "Platform/LogCategories.h"
#include "Platform/MediaError.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstring>

namespace {

// How long the server may take to answer one step.
constexpr std::chrono::seconds serverAnswerBound {5};
// Beyond the source's own latency, how late its sound may come on a busy machine.
constexpr std::chrono::milliseconds lateSoundMargin {500};
constexpr pa_sample_spec recordedFormat {PA_SAMPLE_FLOAT32LE, 44100, 1};

// Holds the loop's lock for a scope and gives it back when an exception leaves that scope, as in
// start(). The callbacks do without it, since they already run under the lock.
class MainLoopLock
{
public:
    explicit MainLoopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~MainLoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    MainLoopLock(const MainLoopLock&) = delete;
    MainLoopLock& operator=(const MainLoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

// The clock of every stamp; the time passed to deliverUntil() is compared with these and has to
// come from the same clock.
qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PulseMicrophoneCapture::PulseMicrophoneCapture()
    : m_clock(int(recordedFormat.rate))
{
}

PulseMicrophoneCapture::~PulseMicrophoneCapture()
{
    disconnect();
}

bool PulseMicrophoneCapture::waitFor(const std::function<bool()>& done)
{
    return waitFor(done, serverAnswerBound);
}

// Evaluates the condition under the loop's lock, so it may read what the callbacks write but must
// not take the lock itself. Returns false only if the condition still fails once the bound has
// passed.
bool PulseMicrophoneCapture::waitFor(const std::function<bool()>& done, std::chrono::microseconds bound)
{
    // Every answer the waits look for signals the loop; so does a timer of the loop at the bound.
    struct Expiry
    {
        pa_threaded_mainloop* loop = nullptr;
        bool expired = false;
    } expiry;
    expiry.loop = m_loop;
    MainLoopLock lock(m_loop);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    timeval deadline {};
    pa_timeval_add(pa_gettimeofday(&deadline), pa_usec_t(bound.count()));
    // pa_threaded_mainloop_wait() has no timeout of its own; without this timer a silent server
    // would block the caller forever.
    pa_time_event* timer = api->time_new(api, &deadline, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
        auto* expired = static_cast<Expiry*>(data);
        expired->expired = true;
        pa_threaded_mainloop_signal(expired->loop, 0);
    }, &expiry);
    // Asked once before sleeping, because the answer may have come before the lock was taken, and
    // its signal is not repeated.
    bool answered = done();
    while (!answered && !expiry.expired) {
        pa_threaded_mainloop_wait(m_loop);
        // A signal does not say what happened, so the condition is asked again after each one.
        // This also counts an answer that arrives together with the deadline.
        answered = done();
    }
    // Freed while the lock is still held: the timer points at a local variable and must not fire
    // after the return.
    api->time_free(timer);
    return answered;
}

void PulseMicrophoneCapture::contextStateChanged(pa_context*, void* self)
{
    pa_threaded_mainloop_signal(static_cast<PulseMicrophoneCapture*>(self)->m_loop, 0);
}

void PulseMicrophoneCapture::streamStateChanged(pa_stream*, void* self)
{
    pa_threaded_mainloop_signal(static_cast<PulseMicrophoneCapture*>(self)->m_loop, 0);
}

void PulseMicrophoneCapture::configure()
{
    if (m_configured)
        return;
    // An earlier attempt that threw may have left a loop or a context behind, and m_configured is
    // set only at the very end.
    disconnect();
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        throw MediaError(MediaError::Kind::noMicrophone, QStringLiteral("cannot make the sound server's main loop"));
    pa_threaded_mainloop_set_name(m_loop, "app.vellumix.Vellumix.recording.microphone-source");
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Vellumix");
    if (!m_context)
        throw MediaError(MediaError::Kind::noMicrophone, QStringLiteral("cannot make a sound server context"));
    pa_context_set_state_callback(m_context, &contextStateChanged, this);
    // Never start a server of our own: no server means no microphone.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || pa_threaded_mainloop_start(m_loop) < 0)
        throw MediaError(MediaError::Kind::noSoundServer, QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
    pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
    const bool answered = waitFor([&] {
        state = pa_context_get_state(m_context);
        // A failed or terminated context ends the wait too, so a refusal is reported at once
        // instead of after the full bound.
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!answered || state != PA_CONTEXT_READY)
        throw MediaError(MediaError::Kind::noSoundServer, answered ? QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))
                                                                  : QStringLiteral("the sound server did not answer"));

    // The default source, and that it exists (a server may name one that is gone).
    struct Lookup {
        pa_threaded_mainloop* loop = nullptr;
        bool done = false;
        QByteArray name;
        bool exists = false;
    } lookup;
    lookup.loop = m_loop;
    {
        MainLoopLock lock(m_loop);
        pa_operation* operation = pa_context_get_server_info(m_context, [](pa_context*, const pa_server_info* info, void* data) {
            auto* found = static_cast<Lookup*>(data);
            // Copied, because the server's info is valid only during the callback.
            if (info && info->default_source_name)
                found->name = info->default_source_name;
            found->done = true;
            pa_threaded_mainloop_signal(found->loop, 0);
        }, &lookup);
        // Gives up only our reference; the request itself goes on.
        if (operation)
            pa_operation_unref(operation);
    }
    if (!waitFor([&] { return lookup.done; }) || lookup.name.isEmpty())
        throw MediaError(MediaError::Kind::noMicrophone, QStringLiteral("the sound server names no default source"));
    // Both requests share this flag. Left true, it would end the second wait before its answer
    // came.
    lookup.done = false;
    {
        MainLoopLock lock(m_loop);
        pa_operation* operation = pa_context_get_source_info_by_name(m_context, lookup.name.constData(),
            [](pa_context*, const pa_source_info* info, int end, void* data) {
                auto* found = static_cast<Lookup*>(data);
                if (info)
                    found->exists = true;
                // The callback comes once for a source found and once more with `end` set. An
                // unknown name gives only the latter, with a negative `end`, so `done` is set
                // while `exists` stays false.
                if (end) {
                    found->done = true;
                    pa_threaded_mainloop_signal(found->loop, 0);
                }
            }, &lookup);
        if (operation)
            pa_operation_unref(operation);
    }
    if (!waitFor([&] { return lookup.done; }) || !lookup.exists)
        throw MediaError(MediaError::Kind::noMicrophone, QStringLiteral("the default source %1 does not exist").arg(QString::fromUtf8(lookup.name)));
    m_sourceName = lookup.name;
    m_configured = true;
}

void PulseMicrophoneCapture::start(SampleHandler onSamples)
{
    // Called before the lock is taken, since it waits for the loop's thread. It returns at once
    // when already connected.
    configure();
    if (m_stream)
        return;
    {
        // Keeps the callbacks out until the whole state is set.
        MainLoopLock lock(m_loop);
        m_onSamples = std::move(onSamples);
        m_heardUntil = 0;
        // Positions start at 0 again with each stream, so the anchor, the count and the buffers of
        // the one before must go.
        m_clock = MicrophoneSampleClock(int(recordedFormat.rate));
        m_readSamples = 0;
        m_held.clear();
        m_stream = pa_stream_new(m_context, "Recording", &recordedFormat, nullptr);
        if (!m_stream)
            throw MediaError(MediaError::Kind::microphoneRefused, QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
        // The callbacks are in place before the stream connects, so that no early change of state
        // is missed.
        pa_stream_set_state_callback(m_stream, &streamStateChanged, this);
        pa_stream_set_read_callback(m_stream, &samplesReadable, this);
        pa_stream_set_latency_update_callback(m_stream, &timingUpdated, this);
        // Buffers of about 20 ms: short enough for the stamps, long enough not to wake the thread too often.
        pa_buffer_attr attributes {};
        attributes.maxlength = uint32_t(-1);
        // At 44100 mono floats a second, 20 ms are 882 samples, or 3528 bytes.
        attributes.fragsize = uint32_t(pa_usec_to_bytes(20000, &recordedFormat));
        // The server is asked to fit the source's latency to that size, the timing is refreshed
        // automatically, and the latency is estimated between refreshes, so that each buffer can
        // give the clock a reading.
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_record(m_stream, m_sourceName.constData(), &attributes, flags) < 0)
            throw MediaError(MediaError::Kind::microphoneRefused, QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
    }
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    const bool answered = waitFor([&] {
        state = pa_stream_get_state(m_stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (!answered || state != PA_STREAM_READY) {
        // Clears m_stream, without which a later start() would take the stream for a running one
        // and return.
        stop();
        throw MediaError(MediaError::Kind::microphoneRefused, QStringLiteral("the sound server refused the record stream"));
    }
}

void PulseMicrophoneCapture::samplesReadable(pa_stream* stream, std::size_t, void* self)
{
    static_cast<PulseMicrophoneCapture*>(self)->readAvailable(stream);
}

void PulseMicrophoneCapture::timingUpdated(pa_stream* stream, void* self)
{
    auto* capture = static_cast<PulseMicrophoneCapture*>(self);
    capture->readLatency(stream);
    // The first update is what makes the clock known, so the sound held until then goes out here.
    capture->deliverHeld();
    pa_threaded_mainloop_signal(capture->m_loop, 0);
}

void PulseMicrophoneCapture::readLatency(pa_stream* stream)
{
    // The latency of a record stream is the age of the first sample not yet dropped.
    pa_usec_t latency = 0;
    int negative = 0;
    // Fails until the first timing update has come; the clock then simply gets no reading.
    if (pa_stream_get_latency(stream, &latency, &negative) != 0)
        return;
    const qint64 age = negative ? -qint64(latency) * 1000 : qint64(latency) * 1000;
    // Pairs the first undropped sample with the time it was heard. With 4410 samples read and a
    // latency of 30 ms, sample 4410 was heard 30 ms ago, which puts sample 0 at 130 ms ago.
    m_clock.observe(m_readSamples, steadyNanoseconds() - age);
}

void PulseMicrophoneCapture::deliverHeld()
{
    if (!m_clock.isKnown())
        return;
    for (AudioSampleBuffer& buffer : m_held) {
        // Until here the field holds a sample position: 882 becomes the time of sample 0 plus 20
        // ms.
        buffer.presentationTimeNanoseconds = m_clock.timeOf(buffer.presentationTimeNanoseconds);
        if (m_onSamples)
            m_onSamples(buffer);
    }
    m_held.clear();
    // The end of the sound read so far, holes included. The maximum keeps it from going back when
    // a reading moves the clock's anchor to an earlier time.
    m_heardUntil = std::max(m_heardUntil, m_clock.timeOf(m_readSamples));
}

void PulseMicrophoneCapture::readAvailable(pa_stream* stream)
{
    while (pa_stream_readable_size(stream) > 0) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        // Zero bytes means that nothing is there, and then nothing may be dropped. A hole differs:
        // it has a size but no data.
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            break;
        // Read before the count and the drop below, because the latency belongs to the sample at
        // m_readSamples as it stands now.
        readLatency(stream);
        const qint64 samples = qint64(bytes / pa_frame_size(&recordedFormat));
        // A hole (no data) is left out; the movie's sound track fills it with silence from the stamps.
        if (data && m_onSamples) {
            AudioSampleBuffer buffer;
            buffer.sampleRate = int(recordedFormat.rate);
            buffer.channelCount = recordedFormat.channels;
            buffer.samples.resize(std::size_t(samples) * recordedFormat.channels);
            // The peeked memory belongs to the stream and is gone after the drop, so the samples
            // are copied.
            std::memcpy(buffer.samples.data(), data, buffer.samples.size() * sizeof(float));
            // Its place in the stream until the clock says when that was.
            buffer.presentationTimeNanoseconds = m_readSamples;
            m_held.push_back(std::move(buffer));
        }
        // Holes count as well, or the sound after one would be stamped too early by its length.
        m_readSamples += samples;
        pa_stream_drop(stream);
        deliverHeld();
    }
    // Sound read before the stream's first timing update waits for it.
    if (!m_clock.isKnown() && !m_held.empty()) {
        // Asks for an update now rather than waiting for the next automatic one; timingUpdated()
        // then delivers what is held.
        if (pa_operation* operation = pa_stream_update_timing_info(stream, nullptr, nullptr))
            pa_operation_unref(operation);
    }
    // deliverUntil() may be waiting for this sound.
    pa_threaded_mainloop_signal(m_loop, 0);
}

// How long sound already heard may take to arrive; called under the loop's lock with a stream
// open. A source latency of 20 ms and fragments of 20 ms give 20 + 40 + 500 = 560 ms, and the
// result never exceeds the bound for one server answer.
std::chrono::microseconds PulseMicrophoneCapture::heldSoundBound() const
{
    pa_usec_t held = 0;
    if (const pa_timing_info* timing = pa_stream_get_timing_info(m_stream))
        held = timing->configured_source_usec;
    if (const pa_buffer_attr* attributes = pa_stream_get_buffer_attr(m_stream))
        held += 2 * pa_bytes_to_usec(attributes->fragsize, &recordedFormat);
    return std::min<std::chrono::microseconds>(std::chrono::microseconds(held) + lateSoundMargin, serverAnswerBound);
}

void PulseMicrophoneCapture::deliverUntil(qint64 steadyNanoseconds)
{
    if (!m_loop || !m_stream)
        return;
    std::chrono::microseconds bound {};
    {
        // Released before waitFor(), which takes the lock itself.
        MainLoopLock lock(m_loop);
        bound = heldSoundBound();
    }
    qint64 reached = 0;
    const bool delivered = waitFor([&] {
        reached = m_heardUntil;
        // A stream that is no longer ready will bring no more sound, so the wait ends there
        // without the warning.
        return reached >= steadyNanoseconds || pa_stream_get_state(m_stream) != PA_STREAM_READY;
    }, bound);
    if (!delivered)
        qCWarning(lcCapture, "recording: the sound server did not hand over the sound of the last %lld ms",
                  static_cast<long long>((steadyNanoseconds - reached) / 1000000));
}

void PulseMicrophoneCapture::stop()
{
    if (!m_loop || !m_stream)
        return;
    MainLoopLock lock(m_loop);
    // Cleared before disconnecting, so that no callback reaches this object for a stream being
    // taken down. Sound still held is not delivered; the next start() discards it.
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_set_latency_update_callback(m_stream, nullptr, nullptr);
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_onSamples = nullptr;
}

void PulseMicrophoneCapture::disconnect()
{
    stop();
    // Ends the loop's thread, so the rest needs no lock. It must be called without the lock, which
    // stop() has given back by now.
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
    // The context goes before the loop, whose API it was made with. Each part is checked by
    // itself, since configure() may have failed between them.
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
    m_configured = false;
}
