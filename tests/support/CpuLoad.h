#pragma once

#include <QProcess>

#include <memory>
#include <vector>

// Busy loops on every core, as other programs keep a shared machine busy; ended with the object, by their own ids.
// Loads made side by side share the cores: never more loops than the machine has cores.
class CpuLoad
{
public:
    CpuLoad();
    ~CpuLoad();
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
