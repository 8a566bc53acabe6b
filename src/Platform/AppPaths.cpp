#include "Platform/AppPaths.h"

#include "Platform/BundleInfo.h"
#include "Platform/LogCategories.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {
namespace {

QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

bool isPrivateFolder(const QString& path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == getuid() && (info.st_mode & 0777) == 0700;
}

// A folder this process made for itself under a name nobody could guess; removed with its contents at exit.
struct MadeFolder
{
    QString path;
    bool removeAtExit = false;
    ~MadeFolder()
    {
        if (removeAtExit)
            QDir(path).removeRecursively();
    }
};

MadeFolder sharedTemporaryFolder()
{
    const QString usual = sharedTemporaryRoot() + QStringLiteral("/%1-%2").arg(BundleInfo::identifier).arg(getuid());
    const QByteArray usualName = QFile::encodeName(usual);
    if (mkdir(usualName.constData(), 0700) == 0 || errno == EEXIST) {
        if (isPrivateFolder(usual))
            return {usual};
    }
    QByteArray pattern = usualName + "-XXXXXX";
    if (mkdtemp(pattern.data())) {
        const QString made = QFile::decodeName(pattern);
        qCWarning(lcApp).noquote() << QStringLiteral("%1 is not a private folder of this user: using %2 for temporary files")
                                          .arg(usual, made);
        return {made, true};
    }
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    qCCritical(lcApp).noquote() << QStringLiteral("No private temporary folder could be made in %1: %2")
                                       .arg(sharedTemporaryRoot(), reason);
    return {};
}

}  // namespace

QString sharedTemporaryRoot()
{
    const QString path = QDir::tempPath();
    return path.isEmpty() ? QStringLiteral("/tmp") : path;
}

bool ensurePrivateDirectory(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (lstat(native.constData(), &info) != 0) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (lstat(native.constData(), &info) != 0)
            return false;
    }
    // A link or someone else's folder could redirect our files: refuse it.
    return S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

QString configDirectory()
{
    const QString path = xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QLatin1Char('/') + BundleInfo::identifier;
    ensurePrivateDirectory(path);
    return path;
}

QString dataHome()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString applicationSupportDirectory()
{
    const QString path = dataHome() + QLatin1Char('/') + BundleInfo::identifier;
    ensurePrivateDirectory(path);
    return path;
}

QString privateTemporaryDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString path = runtime + QLatin1Char('/') + BundleInfo::identifier;
        if (ensurePrivateDirectory(path))
            return path;
    }
    // Without a runtime folder: one of our own under the shared temporary folder. Its usual name can be taken
    // first by anybody; a folder of that name is used only when it is ours alone, and otherwise this process
    // makes one under a name nobody can guess, once.
    static const MadeFolder ownFolder = sharedTemporaryFolder();
    return ownFolder.path;
}

}  // namespace AppPaths
