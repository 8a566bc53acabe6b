#include "Capture/SystemTool/ScreenCaptureToolSpare.h"

#include "Capture/Screens.h"
#include "Capture/SystemTool/ScreenCaptureToolArguments.h"
#include "Platform/AppPaths.h"
#include "Platform/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

ScreenCaptureToolSpare::ScreenCaptureToolSpare(const Screens& screens, QString program,
                                               std::chrono::milliseconds relaunchDelay)
    : m_screens(screens)
    , m_program(std::move(program))
    , m_relaunchDelay(relaunchDelay)
{
    m_relaunch.setSingleShot(true);
    QObject::connect(&m_relaunch, &QTimer::timeout, [this] { launch(); });
}

ScreenCaptureToolSpare::~ScreenCaptureToolSpare()
{
    end();
}

void ScreenCaptureToolSpare::launch()
{
    m_relaunch.stop();
    if (m_process && m_process->state() != QProcess::NotRunning)
        return;
    end();  // one that has ended
    const QFileInfo program(m_program);
    const QString folder = AppPaths::privateTemporaryDirectory();
    if (!program.isFile() || !program.isExecutable() || folder.isEmpty())
        return;
    m_outputPath = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                         + QStringLiteral(".raw"));
    m_startedFor = m_screens.all();
    m_ready = false;
    m_process = std::make_unique<QProcess>();
    QProcess* process = m_process.get();
    process->setProgram(m_program);
    process->setArguments({QStringLiteral("-i"), QStringLiteral("-s"), QStringLiteral("-x"), QStringLiteral("-W"),
                           QStringLiteral("-R"), m_outputPath});
    // stdin carries the start line and stdout the ready line; a failure's reason goes where ours does.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [this, process] {
        if (process->readAllStandardOutput().contains(ScreenCaptureToolArguments::readyLine))
            m_ready = true;
    });
    // A spare that could not start or ended early is dropped; the next capture launches the tool itself.
    QObject::connect(process, &QProcess::errorOccurred, process, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart && error != QProcess::Crashed)
            return;
        qCWarning(lcCapture).noquote() << QStringLiteral("screenshot tool spare: %1").arg(process->errorString());
        m_ready = false;
    });
    QObject::connect(process, &QProcess::finished, process, [this] { m_ready = false; });
    process->start();
}

void ScreenCaptureToolSpare::launchLater()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        m_relaunch.start(m_relaunchDelay);
}

bool ScreenCaptureToolSpare::isReady() const
{
    return m_process && m_ready && m_process->state() == QProcess::Running;
}

qint64 ScreenCaptureToolSpare::processId() const
{
    return m_process && m_process->state() == QProcess::Running ? m_process->processId() : 0;
}

std::optional<ScreenCaptureToolSpare::Taken> ScreenCaptureToolSpare::takeAndStart()
{
    m_relaunch.stop();
    if (!m_process)
        return std::nullopt;
    // One that has ended or was made for other monitors is of no use. One still getting ready is: it starts as
    // soon as it is ready, sooner than a tool started now.
    if (m_process->state() != QProcess::Running || m_startedFor != m_screens.all()) {
        end();
        return std::nullopt;
    }
    const QByteArray line = QByteArray(ScreenCaptureToolArguments::startLine) + '\n';
    if (m_process->write(line) != line.size()) {
        end();
        return std::nullopt;
    }
    m_process->disconnect();
    Taken taken{std::move(m_process), m_outputPath};
    m_outputPath.clear();
    m_ready = false;
    return taken;
}

void ScreenCaptureToolSpare::end()
{
    if (m_process) {
        m_process->disconnect();
        // It has shown nothing and holds nothing worth a goodbye.
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
        m_process.reset();
    }
    if (!m_outputPath.isEmpty())
        QFile::remove(m_outputPath);
    m_outputPath.clear();
    m_ready = false;
}
