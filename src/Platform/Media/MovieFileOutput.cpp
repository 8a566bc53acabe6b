/*
 * Carries a movie's bytes from FFmpeg's muxer to a file descriptor, through an AVIOContext whose
 * write callback keeps the error of the first failed write. The constructor creates the file at
 * its path or under a hidden name, and publish() or close() gives a hidden one its real name.
 * Meanwhile a second thread syncs newly written data, sharing m_dirty and m_closing with the
 * writing thread under m_mutex. That thread uses the descriptor, so it is joined before the
 * descriptor is closed.
 */
#include "Platform/Media/MovieFileOutput.h"

#include "Platform/FileReplacement.h"
#include "Platform/MediaError.h"
#include "Platform/OwnTemporaryFiles.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int avioBufferSize = 256 * 1024;

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

[[noreturn]] void failWith(int number)
{
    throw MediaError(number == EEXIST ? MediaError::Kind::destinationExists : MediaError::Kind::writeFailed,
                     systemError(number));
}

}  // namespace

MovieFileOutput::MovieFileOutput(const QString& path, Naming naming)
    : m_published(naming == Naming::final)
{
    if (m_published) {
        m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    } else {
        const QFileInfo info(path);
        // The folder stays open as a handle for the *at() calls, so the check, the creation and
        // the rename all act in the same folder even if its path changes meanwhile.
        m_folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folder < 0)
            failWith(errno);
        m_name = QFile::encodeName(info.fileName());
        // The name is only taken at publish(), which never replaces a file: one there now refuses the movie at once.
        struct stat status {};
        // Without following links, a dangling symbolic link counts as a file in the way too.
        if (::fstatat(m_folder, m_name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
            ::close(m_folder);
            failWith(EEXIST);
        }
        m_hiddenName = OwnTemporaryFiles::nameFor(m_name);
        m_fd = ::openat(m_folder, m_hiddenName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (m_fd < 0) {
        // Saved first, because close() may overwrite errno. The destructor does not run for a
        // constructor that throws, so each failure here releases what was opened by hand.
        const int number = errno;
        if (m_folder >= 0)
            ::close(m_folder);
        failWith(number);
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(avioBufferSize));
    m_context = buffer ? avio_alloc_context(buffer, avioBufferSize, 1, this, nullptr, &writePacket, &seek) : nullptr;
    if (!m_context) {
        av_free(buffer);
        ::close(m_fd);
        m_fd = -1;
        if (!m_published) {
            ::unlinkat(m_folder, m_hiddenName.constData(), 0);
            ::close(m_folder);
        }
        throw MediaError(MediaError::Kind::writeFailed, QStringLiteral("out of memory"));
    }
    // Started after the last throw above: unwinding past a joinable std::thread would end the
    // process.
    m_syncer = std::thread([this] { syncWhileOpen(); });
}

MovieFileOutput::~MovieFileOutput()
{
    stopSyncing();
    if (m_context) {
        avio_flush(m_context);
        // FFmpeg may have replaced the buffer the constructor allocated, so the context's current
        // one is freed; avio_context_free() does not free it.
        av_freep(&m_context->buffer);
        avio_context_free(&m_context);
    }
    if (m_fd >= 0)
        ::close(m_fd);
    // A movie never published holds nothing playable.
    if (!m_published && !m_hiddenName.isEmpty())
        ::unlinkat(m_folder, m_hiddenName.constData(), 0);
    if (m_folder >= 0)
        ::close(m_folder);
}

QString MovieFileOutput::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_errno ? systemError(m_errno) : QString();
}

void MovieFileOutput::publish()
{
    if (m_published)
        return;
    // Pushes the buffered bytes through writePacket(), so that an error in them is in m_errno
    // before the file takes its name.
    avio_flush(m_context);
    {
        std::lock_guard lock(m_mutex);
        if (m_errno)
            failWith(m_errno);
    }
    if (FileReplacement::renameWithoutReplacing(m_folder, m_hiddenName.constData(), m_name.constData()) != 0)
        failWith(errno);
    m_published = true;
}

void MovieFileOutput::close()
{
    avio_flush(m_context);
    stopSyncing();
    int number = 0;
    {
        std::lock_guard lock(m_mutex);
        number = m_errno;
    }
    // The sync comes before the rename, so a hidden file's data is on disk before its name
    // appears. EINVAL means the descriptor cannot be synced, which does not count as a failed
    // write.
    if (!number && ::fdatasync(m_fd) != 0 && errno != EINVAL)
        number = errno;
    if (!number && !m_published) {
        if (FileReplacement::renameWithoutReplacing(m_folder, m_hiddenName.constData(), m_name.constData()) == 0)
            m_published = true;
        else
            number = errno;
    }
    // Closed even after an earlier failure, whose number is the one reported.
    if (::close(m_fd) != 0 && !number)
        number = errno;
    // Keeps the destructor from closing a number that may belong to another file by then.
    m_fd = -1;
    if (number)
        failWith(number);
}

bool MovieFileOutput::cutBackTo(qint64 bytes)
{
    // The size is checked because ftruncate() would lengthen a shorter file with zeros: asked for
    // 1200 bytes of a 1000-byte file, this returns false and leaves it alone.
    struct stat status {};
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0 || status.st_size < bytes || ::ftruncate(m_fd, off_t(bytes)) != 0)
        return false;
    return ::fdatasync(m_fd) == 0 || errno == EINVAL;
}

void MovieFileOutput::remove()
{
    if (m_folder >= 0)
        ::unlinkat(m_folder, (m_published ? m_name : m_hiddenName).constData(), 0);
    m_published = false;
    m_hiddenName.clear();
}

int MovieFileOutput::writePacket(void* opaque, uint8_t* data, int size)
{
    auto* self = static_cast<MovieFileOutput*>(opaque);
    int written = 0;
    // write() may take less than it was given: if 200000 of 262144 bytes go in, the next round
    // offers the remaining 62144.
    while (written < size) {
        const ssize_t count = ::write(self->m_fd, data + written, std::size_t(size - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A count of zero sets no errno, so it is reported as a full disk.
            const int number = count < 0 ? errno : ENOSPC;
            std::lock_guard lock(self->m_mutex);
            // Only the first error is kept, since later ones may merely follow from it.
            if (!self->m_errno)
                self->m_errno = number;
            return AVERROR(number);
        }
        written += int(count);
    }
    std::lock_guard lock(self->m_mutex);
    self->m_dirty = true;
    return written;
}

int64_t MovieFileOutput::seek(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<MovieFileOutput*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(self->m_fd, &status) == 0 ? int64_t(status.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is FFmpeg's own flag and no valid whence for lseek().
    const off_t position = ::lseek(self->m_fd, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : int64_t(position);
}

void MovieFileOutput::syncWhileOpen()
{
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
        m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_closing; });
        if (m_closing || !m_dirty)
            continue;
        // Cleared before the sync, so that a write landing during it marks the file again for the
        // next round.
        m_dirty = false;
        const int fd = m_fd;
        // Unlocked during the sync, so a slow disk does not hold up writePacket() at the mutex.
        lock.unlock();
        ::fdatasync(fd);  // a failure shows again at the next write or at close
        lock.lock();
    }
}

void MovieFileOutput::stopSyncing()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_all();
    // After close() the destructor comes here a second time and finds nothing left to join.
    if (m_syncer.joinable())
        m_syncer.join();
}
