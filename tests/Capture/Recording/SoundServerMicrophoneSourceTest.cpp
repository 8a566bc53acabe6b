/*
 * Starts a microphone source against a sound server that the test runs itself, or against an
 * address where none answers. The source calls back with sample buffers while the test thread
 * polls shared totals under a mutex, so the waits end as soon as enough sound has come or after 20
 * seconds. Buffer times and the test's own clock readings are both steady-clock nanoseconds, which
 * is what lets the tests compare them.
 */
#include "Capture/Recording/RecordingError.h"
#include "Capture/Recording/SoundServerMicrophoneSource.h"
#include "Platform/MediaModule.h"
#include "support/MovieProbe.h"
#include "support/PrivateSoundServer.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace {

// One module for all the tests here, made on first use and kept until the process ends.
MediaModule& microphoneTestMedia()
{
    static MediaModule media;
    return media;
}

qint64 microphoneTestNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TEST(SoundServerMicrophoneSourceTest, WithoutAServerThereIsNoMicrophone)
{
    QTemporaryDir folder;
    // The address is set before the source is made and stays set until after stop(). That last
    // call also checks that a source whose start failed can still be stopped.
    qputenv("PULSE_SERVER", PrivateSoundServer::unreachableAddress(folder).toLocal8Bit());
    SoundServerMicrophoneSource source(microphoneTestMedia());
    try {
        source.start();
        ADD_FAILURE() << "a microphone without a sound server";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.errorDescription(), "Recording failed: No sound server was reached.");
    }
    source.stop();
    qunsetenv("PULSE_SERVER");
}

TEST(SoundServerMicrophoneSourceTest, RecordsTheDefaultSourceOnTheSharedClock)
{
    if (!PrivateSoundServer::isInstalled())
        GTEST_SKIP() << "pulseaudio is needed for a sound server without a sound card (Debian package pulseaudio)";
    PrivateSoundServer server(440);
    const QString failure = server.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    std::mutex mutex;
    std::vector<AudioSampleBuffer> buffers;
    qint64 frames = 0;
    SoundServerMicrophoneSource source(microphoneTestMedia());
    // The callback can run while the test thread reads the totals, so both sides take the lock.
    source.setOnAudioSampleBuffer([&](const AudioSampleBuffer& buffer) {
        std::lock_guard lock(mutex);
        buffers.push_back(buffer);
        frames += buffer.frameCount();
    });
    const qint64 before = microphoneTestNow();
    source.start();
    source.start();  // a second start keeps the one stream
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        {
            std::lock_guard lock(mutex);
            // At 44100 frames a second and one channel this is one second of sound.
            if (frames >= 44100)
                break;
        }
        QThread::msleep(20);
    }
    // Stopping comes before the second clock reading, so that reading is an upper bound for the
    // buffers collected.
    source.stop();
    const qint64 after = microphoneTestNow();

    std::lock_guard lock(mutex);
    ASSERT_GE(frames, 44100);
    std::vector<float> samples;
    for (const AudioSampleBuffer& buffer : buffers) {
        EXPECT_EQ(buffer.sampleRate, 44100);
        EXPECT_EQ(buffer.channelCount, 1);
        // Stamped with the steady clock when the sound was heard, which is before it was delivered. The sine
        // source hands over two seconds at a time, so its first sound may be older than the stream.
        EXPECT_GE(buffer.presentationTimeNanoseconds, before - 3000000000LL);
        // The end of a buffer is its start plus its length: 441 frames add 10,000,000 ns.
        EXPECT_LE(buffer.presentationTimeNanoseconds + buffer.frameCount() * 1000000000LL / 44100, after);
        samples.insert(samples.end(), buffer.samples.begin(), buffer.samples.end());
    }
    EXPECT_NEAR(MovieProbe::toneFrequency(samples, 44100), 440, 5);
    // Silence would also fill the frame count, so the level is checked as well.
    EXPECT_GT(MovieProbe::rootMeanSquare(samples), 0.05);
}

TEST(SoundServerMicrophoneSourceTest, HandsOverTheSoundTheServerStillHoldsOfAMomentPassed)
{
    if (!PrivateSoundServer::isInstalled())
        GTEST_SKIP() << "pulseaudio is needed for a sound server without a sound card (Debian package pulseaudio)";
    PrivateSoundServer server(440);
    const QString failure = server.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    std::mutex mutex;
    qint64 heardUntil = 0;
    SoundServerMicrophoneSource source(microphoneTestMedia());
    source.setOnAudioSampleBuffer([&](const AudioSampleBuffer& buffer) {
        std::lock_guard lock(mutex);
        heardUntil = std::max(heardUntil, buffer.presentationTimeNanoseconds + buffer.frameCount() * 1000000000LL / 44100);
    });
    source.start();
    // The sine source hands over two seconds at a time: once its first turn has come, the sound of the moment
    // after it is still held by the server.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        {
            std::lock_guard lock(mutex);
            if (heardUntil > 0)
                break;
        }
        QThread::msleep(20);
    }
    // The moment lies 100 ms ahead and is waited out, so its sound exists by then but has not been
    // delivered.
    const qint64 moment = microphoneTestNow() + 100000000LL;
    while (microphoneTestNow() < moment)
        QThread::msleep(5);
    {
        std::lock_guard lock(mutex);
        ASSERT_GT(heardUntil, 0);
        ASSERT_LT(heardUntil, moment) << "the server has not handed this moment over yet";
    }
    // The lock is released first because the callback needs it. Nothing waits afterwards: the
    // missing sound must have been delivered by the time this call returns.
    source.deliverUntil(moment);
    {
        std::lock_guard lock(mutex);
        EXPECT_GE(heardUntil, moment);
    }
    source.stop();
}
