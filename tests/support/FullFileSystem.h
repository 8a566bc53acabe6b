#pragma once

#include <QString>

// A small file system of its own (tmpfs) at `folder`, filled up to `leftFree` bytes, as a nearly full disk is;
// unmounted when it goes. Mounting needs root: tests skip themselves when isMounted() is false.
class FullFileSystem
{
public:
    explicit FullFileSystem(const QString& folder, qint64 size = 256 * 1024, qint64 leftFree = 0);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};
