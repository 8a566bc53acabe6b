/*
 * Runs a pulseaudio process inside a temporary folder and points this process's environment at it.
 * start() launches it, asks it with pactl until it answers, chooses the default source and only
 * then changes PULSE_SERVER. After that the destructor kills the process and puts the saved value
 * back. Failures come back as text, before the variable is touched.
 */
#include "support/PrivateSoundServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

PrivateSoundServer::PrivateSoundServer(int frequency)
    : m_frequency(frequency)
{
}

PrivateSoundServer::~PrivateSoundServer()
{
    if (m_daemon && m_daemon->state() != QProcess::NotRunning) {
        m_daemon->kill();
        m_daemon->waitForFinished(5000);
    }
    if (m_hadPreviousServer)
        qputenv("PULSE_SERVER", m_previousServer);
    else
        qunsetenv("PULSE_SERVER");
}

bool PrivateSoundServer::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
}

QString PrivateSoundServer::unreachableAddress(const QTemporaryDir& folder)
{
    return QStringLiteral("unix:") + folder.filePath(QStringLiteral("nobody-listens"));
}

QString PrivateSoundServer::start()
{
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");
    const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
    const QString socket = m_folder.filePath(QStringLiteral("native"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    // The daemon must not find the desktop's own sound server or session bus through its
    // environment.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_daemon = std::make_unique<QProcess>();
    m_daemon->setProcessEnvironment(environment);
    m_daemon->setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file, so no pipe has to be drained while the daemon runs, and the failure
    // message below can quote it.
    m_daemon->setStandardOutputFile(m_folder.filePath(QStringLiteral("pulseaudio.log")));
    // -n: none of the system's configuration (no sound cards, no modules of the desktop).
    QStringList daemonArguments {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
        QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket)};
    // Without sources there is no sink either: a sink's monitor is a source too.
    if (m_frequency != withoutSources) {
        // A frequency of 440 loads a source named "sine" of 440 Hz, the name that is made the
        // default further down.
        daemonArguments << QStringLiteral("-L") << QStringLiteral("module-null-sink sink_name=nullsink") << QStringLiteral("-L")
                        << QStringLiteral("module-sine-source source_name=sine rate=44100 frequency=%1").arg(m_frequency);
    }
    m_daemon->start(QStringLiteral("pulseaudio"), daemonArguments);
    if (!m_daemon->waitForStarted(10000))
        return QStringLiteral("pulseaudio did not start: %1").arg(m_daemon->errorString());

    const QString address = QStringLiteral("unix:") + socket;
    // Only the pactl children get the new address at this point.
    QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
    client.insert(QStringLiteral("PULSE_SERVER"), address);
    const auto pactl = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(client);
        process.start(QStringLiteral("pactl"), arguments);
        process.waitForFinished(5000);
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    QDeadlineTimer deadline(20000);
    // A started process does not listen yet, so the question is repeated with 50 ms pauses, for
    // about 20 seconds at most; a daemon that has ended stops the wait early.
    while (!pactl({QStringLiteral("info")})) {
        if (deadline.hasExpired() || m_daemon->state() == QProcess::NotRunning) {
            QFile log(m_folder.filePath(QStringLiteral("pulseaudio.log")));
            log.open(QIODevice::ReadOnly);
            // The end of the log, 2000 bytes at most, is where the reason stands.
            return QStringLiteral("pulseaudio did not answer: %1").arg(QString::fromLocal8Bit(log.readAll().right(2000)));
        }
        QThread::msleep(50);
    }
    if (m_frequency != withoutSources && !pactl({QStringLiteral("set-default-source"), QStringLiteral("sine")}))
        return QStringLiteral("pactl could not choose the sine source");
    // Kept apart from the value, because an unset variable and an empty one both read as an empty
    // array.
    m_hadPreviousServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    m_previousServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", address.toLocal8Bit());
    return {};
}
