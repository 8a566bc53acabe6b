#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test process gets its own settings, data and runtime folders so tests never touch the user's files
// and can run in parallel.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    // A Wayland display named relative to the session's runtime folder stays reachable from the private one.
    const QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    if (!waylandDisplay.isEmpty() && !waylandDisplay.startsWith('/') && !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("WAYLAND_DISPLAY", qgetenv("XDG_RUNTIME_DIR") + '/' + waylandDisplay);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.path() + QLatin1Char('/') + QString::fromLatin1(variable).toLower();
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(variable, QFile::encodeName(path));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
