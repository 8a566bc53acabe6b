#include "Capture/Recording/RecordingExportManager.h"

#include "Capture/Recording/RecordingError.h"
#include "Platform/FileReplacement.h"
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

// Copies everything `input` still has to read into `output`: 0, or the errno of what failed.
int copyContents(int input, int output)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(input, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            return 0;
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::write(output, buffer + done, std::size_t(count - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return written < 0 ? errno : ENOSPC;
            done += written;
        }
    }
}

// Closes a descriptor when it goes.
struct OpenFile
{
    int fd;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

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

    // The copy replaces what is at the chosen name as every file of ours is written (FileReplacement): a link there
    // is replaced, never written through, a file keeps its permissions, and a failed copy leaves it as it was.
    const OpenFile input{::open(QFile::encodeName(resolvedSource.isEmpty() ? source : resolvedSource).constData(),
                                O_RDONLY | O_CLOEXEC)};
    if (input.fd < 0)
        throwSystemError(errno, source);
    const OpenFile folder{::open(QFile::encodeName(target.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd < 0)
        throwSystemError(errno, destination);
    const std::string name = QFile::encodeName(target.fileName()).toStdString();
    const FileReplacement::Target existing = FileReplacement::inspect(folder.fd, name);
    if (existing.kind == FileReplacement::Target::Kind::folder)
        throwSystemError(EISDIR, destination);
    if (existing.error)
        throwSystemError(existing.error, destination);
    if (const int error = FileReplacement::replaceWith(folder.fd, name, existing.filePermissions,
                                                       [&input](int output) { return copyContents(input.fd, output); }))
        throwSystemError(error, destination);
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
