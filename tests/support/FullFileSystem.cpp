/*
 * Mounts a tmpfs through the mount program and writes a filler file into it, so that later writes
 * meet a full disk. When mounting fails, nothing is filled and nothing is unmounted.
 */
#include "support/FullFileSystem.h"

#include "support/ProcessRunner.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

FullFileSystem::FullFileSystem(const QString& folder, qint64 size, qint64 leftFree)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    const ProcessResult mounted = ProcessRunner::run(
        QStringLiteral("mount"),
        {"-t", "tmpfs", "-o", QStringLiteral("size=%1,mode=0700,uid=%2").arg(size).arg(::getuid()), "tmpfs", folder});
    m_mounted = mounted.exitCode == 0;
    if (!m_mounted)
        return;
    // Hidden, so that no clean-up of ours takes it for a stray file.
    QFile filler(folder + "/.filler");
    filler.open(QIODevice::WriteOnly);
    const QByteArray block(4096, 'x');
    // Whole blocks only: size 262144 with 10000 left free takes 61 blocks and leaves 12288. The
    // flush pushes each block out of QFile's buffer, so a full disk ends the loop.
    for (qint64 written = 0; written + block.size() <= size - leftFree && filler.write(block) == block.size() && filler.flush();
         written += block.size()) { }
}

FullFileSystem::~FullFileSystem()
{
    if (m_mounted)
        ProcessRunner::run(QStringLiteral("umount"), {"-l", m_folder});
}
