#include "Capture/Recording/RecordingExportManager.h"

#include "Capture/Recording/RecordingError.h"
#include "Platform/OwnTemporaryFiles.h"
#include "Utilities/DetachedTask.h"
#include "Utilities/L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void throwSystemError(int number, const QString& path)
{
    throw std::system_error(number, std::generic_category(), QFile::encodeName(path).toStdString());
}

// Copies the bytes of `from` into the new file `to`, synced before it is closed.
void copyFileContents(const QString& from, const QString& to)
{
    const int input = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        throwSystemError(errno, from);
    const int output = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (output < 0) {
        const int number = errno;
        ::close(input);
        throwSystemError(number, to);
    }
    char buffer[1 << 16];
    int failure = 0;
    while (!failure) {
        const ssize_t count = ::read(input, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            failure = errno;
            break;
        }
        if (count == 0)
            break;
        for (ssize_t done = 0; done < count && !failure;) {
            const ssize_t written = ::write(output, buffer + done, std::size_t(count - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                failure = written < 0 ? errno : ENOSPC;
            else
                done += written;
        }
    }
    if (!failure && ::fsync(output) != 0)
        failure = errno;
    if (::close(output) != 0 && !failure)
        failure = errno;
    ::close(input);
    if (failure)
        throwSystemError(failure, to);
}

}  // namespace

namespace RecordingExportManager {

QString defaultRecordingDirectory()
{
    // Made when missing, as a saved screenshot's: the movie file cannot be created in a folder that is not there.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QDir().mkpath(desktop))
        throw RecordingError::destinationUnavailable();
    return desktop;
}

QString generateFilename(const QDateTime& date)
{
    const QString format = L10n::tr("yyyy-MM-dd 'at' HH.mm.ss");
    return L10n::tr("Recording") + QLatin1Char(' ') + date.toString(format) + QStringLiteral(".mov");
}

bool identifySameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QString copySafelySynchronously(const QString& source, const QString& destination)
{
    const QFileInfo target(destination);
    const QString resolvedSource = QFileInfo(source).canonicalFilePath();
    const QString resolvedTarget = target.exists() ? target.canonicalFilePath() : target.absoluteFilePath();
    if (!resolvedSource.isEmpty() && identifySameFile(resolvedSource, resolvedTarget))
        return source;

    const QFileInfo resolvedTargetInfo(resolvedTarget);
    const QString hidden =
        resolvedTargetInfo.absolutePath() + QLatin1Char('/') + OwnTemporaryFiles::nameFor(resolvedTargetInfo.fileName());
    try {
        copyFileContents(resolvedSource.isEmpty() ? source : resolvedSource, hidden);
        // rename(2) replaces an existing destination in one step, so it keeps its old contents or gets the copy.
        if (::rename(QFile::encodeName(hidden).constData(), QFile::encodeName(resolvedTarget).constData()) != 0)
            throwSystemError(errno, resolvedTarget);
    } catch (...) {
        ::unlink(QFile::encodeName(hidden).constData());
        throw;
    }
    return destination;
}

QCoro::Task<QString> copySafely(QThreadPool& pool, QString source, QString destination)
{
    std::function<QString()> copy = [source, destination]() { return copySafelySynchronously(source, destination); };
    // A named task: g++ 12 destroys a temporary in a co_await expression twice.
    QCoro::Task<QString> copying = DetachedTask::run<QString>(pool, std::move(copy));
    co_return co_await std::move(copying);
}

}  // namespace RecordingExportManager
