#include "Platform/AppPaths.h"

#include "Platform/BundleInfo.h"

#include <QDir>
#include <QStandardPaths>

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

}  // namespace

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

QString applicationSupportDirectory()
{
    const QString path = xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QLatin1Char('/') + BundleInfo::identifier;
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
    const QString path = QDir::tempPath() + QStringLiteral("/%1-%2").arg(BundleInfo::identifier).arg(getuid());
    if (ensurePrivateDirectory(path)) {
        chmod(QFile::encodeName(path).constData(), 0700);
        return path;
    }
    return {};
}

}  // namespace AppPaths
