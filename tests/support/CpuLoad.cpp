#include "support/CpuLoad.h"

#include <QThread>

CpuLoad::CpuLoad()
{
    for (int core = 0; core < QThread::idealThreadCount(); ++core) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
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
