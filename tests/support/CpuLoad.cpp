#include "support/CpuLoad.h"

#include <QDir>
#include <QThread>

CpuLoad::CpuLoad()
{
    // A busy loop a core, each once it holds that core's lock, shared by every test on the machine: tests that run
    // side by side keep each core busy with one loop between them, not one each, and a loop whose lock another
    // test holds waits without spinning and takes over when that test's load ends.
    for (int core = 0; core < QThread::idealThreadCount(); ++core) {
        const QString lock = QDir::temp().filePath(QStringLiteral("vx-cpu-load-%1.lock").arg(core));
        auto process = std::make_unique<QProcess>();
        // The lock is the shell's own open file: it goes with the shell when the shell is killed.
        process->start(QStringLiteral("sh"),
                       {QStringLiteral("-c"), QStringLiteral("exec 9>>\"$0\" && flock 9 && while :; do :; done"), lock});
        m_processes.push_back(std::move(process));
    }
}

CpuLoad::~CpuLoad()
{
    for (const auto& process : m_processes) {
        process->kill();
        process->waitForFinished(5000);
    }
}
