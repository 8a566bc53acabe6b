#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

// A PulseAudio daemon of the test's own, with no sound card: a null sink and a sine source of `frequency` Hz as
// the default source, or with `withoutSources` nothing at all to record from (a server that answers yet has no
// microphone). While it runs, PULSE_SERVER points this process (and its children) at it; the daemon is ended by
// its pid when the object goes. Tests skip themselves when pulseaudio is not installed.
class PrivateSoundServer
{
public:
    static constexpr int withoutSources = 0;

    explicit PrivateSoundServer(int frequency = 440);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    static bool isInstalled();
    // Starts the daemon and waits until it answers (with the sine as its default source). Empty on success, else
    // why not.
    QString start();
    // A server address where nothing listens, for the "no sound server" path.
    static QString unreachableAddress(const QTemporaryDir& folder);

private:
    int m_frequency;
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_daemon;
    QByteArray m_previousServer;
    bool m_hadPreviousServer = false;
};
