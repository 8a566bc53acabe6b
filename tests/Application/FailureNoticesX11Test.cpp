// Faults a person must hear of, or that must not stop a capture: a history that cannot be written, a damaged
// shortcut in the settings file, and no private temporary folder (which area captures do not need).
#include "support/AppProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace FailureNoticesX11 {

using Action = StatusMenuLayout::Action;

const QString historyAlertTitle = QStringLiteral("Capture Not Added to History");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool isThumbnail(const X11Window& window)
{
    // Quick Access thumbnails are small and stack up from the bottom right corner.
    return window.geometry.width() < 400 && window.geometry.height() < 300 && window.geometry.left() > 1500;
}

qsizetype thumbnailCount(const AppProcess& app)
{
    return app.windows(isThumbnail).size();
}

QSet<uint32_t> thumbnailIDs(const AppProcess& app)
{
    QSet<uint32_t> ids;
    for (const X11Window& window : app.windows(isThumbnail))
        ids.insert(window.id);
    return ids;
}

// Tray > Capture Full Screen; true once the capture's thumbnail shows (older ones may make room for it).
bool captureFullScreenThroughTray(AppProcess& app)
{
    const QSet<uint32_t> before = thumbnailIDs(app);
    if (!app.chooseTrayRow(Action::captureFullScreen))
        return false;
    return Desktop::waitUntil([&] { return !(thumbnailIDs(app) - before).isEmpty(); });
}

int historyItems(const AppProcess& app)
{
    QFile file(QDir(app.dataDir()).filePath(QStringLiteral("History/index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("items")).toArray().size());
}

bool dismissAlert(const AppProcess& app, const QString& title)
{
    Desktop::key(QStringLiteral("Return"));
    return Desktop::waitUntil([&] { return !app.hasWindowTitled(title); }, 5000);
}

TEST(FailureNoticesX11Test, ACaptureTheHistoryCannotKeepIsToldOncePerRunOfFailures)
{
    AppProcess app;
    // A file where the History folder belongs: nothing can be written under it, whoever runs the test.
    const QString history = QDir(app.dataDir()).filePath(QStringLiteral("History"));
    ASSERT_TRUE(QDir().mkpath(app.dataDir()));
    ASSERT_TRUE(writeFile(history, "not a folder"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    ASSERT_TRUE(captureFullScreenThroughTray(app)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForWindowTitled(historyAlertTitle)) << "the person is told\n" << app.log().toStdString();
    ASSERT_TRUE(dismissAlert(app, historyAlertTitle));

    // The same run of failures: the next capture is not kept either, and nothing more pops up.
    const auto failuresLogged = [&] { return app.log().count(QStringLiteral("history item not added")); };
    ASSERT_TRUE(captureFullScreenThroughTray(app));
    ASSERT_TRUE(Desktop::waitUntil([&] { return failuresLogged() == 2; })) << app.log().toStdString();
    Desktop::pause(1500);  // a while in which a second warning, were one raised, would show
    EXPECT_FALSE(app.hasWindowTitled(historyAlertTitle)) << "one warning for a run of failures";

    // The folder can be written again: the capture is kept, and that ends the run.
    ASSERT_TRUE(QFile::remove(history));
    ASSERT_TRUE(captureFullScreenThroughTray(app));
    ASSERT_TRUE(Desktop::waitUntil([&] { return historyItems(app) == 1; })) << app.log().toStdString();
    EXPECT_FALSE(app.hasWindowTitled(historyAlertTitle));

    // A new run of failures is told again.
    ASSERT_TRUE(QDir().rename(history, history + QStringLiteral(".kept")));
    ASSERT_TRUE(writeFile(history, "not a folder"));
    ASSERT_TRUE(captureFullScreenThroughTray(app));
    EXPECT_TRUE(app.waitForWindowTitled(historyAlertTitle)) << app.log().toStdString();
    dismissAlert(app, historyAlertTitle);
}

TEST(FailureNoticesX11Test, AShortcutOfTheWrongTypeInTheSettingsStandsForItsDefault)
{
    AppProcess app;
    ASSERT_TRUE(QDir().mkpath(app.configDir()));
    // Edited by hand or by another program: a number and an object where key texts belong.
    ASSERT_TRUE(writeFile(app.settingsPath(), R"({
        "hasSetDefaultShortcutsV3": true,
        "captureFullScreen": 42,
        "captureArea": {"keys": "Shift+Print"}
    })"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    EXPECT_TRUE(app.waitForLog(QStringLiteral("captureFullScreen"))) << app.log().toStdString();
    EXPECT_TRUE(app.log().contains(QStringLiteral("captureArea"))) << app.log().toStdString();
    ASSERT_TRUE(Desktop::key(QStringLiteral("Print")));
    EXPECT_TRUE(Desktop::waitUntil([&] { return thumbnailCount(app) == 1; }))
        << "Print still captures the full screen\n" << app.log().toStdString();
}

// The settings of a launch without XDG_RUNTIME_DIR whose temporary files go under `temporary`.
void withoutRuntimeFolder(AppProcess& app, const QString& temporary)
{
    app.environment().remove(QStringLiteral("XDG_RUNTIME_DIR"));
    app.environment().insert(QStringLiteral("TMPDIR"), temporary);
}

// The application readies its selection overlay 1.5 s after the start.
void waitForTheOverlayToBeReady()
{
    Desktop::pause(2500);
}

TEST(FailureNoticesX11Test, AreaCaptureWorksWhenAnotherUserMadeTheUsualTemporaryFolderFirst)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(temporary.path()).constData(), 01777), 0);  // shared, like /tmp
    const QString usual = temporary.filePath(QStringLiteral("app.vellumix.Vellumix-%1").arg(::getuid()));
    ASSERT_TRUE(QDir().mkdir(usual));
    const uid_t otherUser = ::getuid() == 65534 ? 65533 : 65534;
    ASSERT_EQ(::chown(QFile::encodeName(usual).constData(), otherUser, otherUser), 0);

    AppProcess app;
    withoutRuntimeFolder(app, temporary.path());
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    waitForTheOverlayToBeReady();
    ASSERT_TRUE(Desktop::key(QStringLiteral("shift+Print")));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }))
        << "the area overlay shows\n" << app.log().toStdString();
    EXPECT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the keyboard";
    Desktop::key(QStringLiteral("Escape"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }));
    EXPECT_TRUE(QDir(usual).isEmpty()) << "nothing goes into the other user's folder";
    EXPECT_FALSE(app.hasWindowTitled(QStringLiteral("Vellumix"))) << "no error";
}

TEST(FailureNoticesX11Test, AreaCaptureNeedsNoTemporaryFolder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // A temporary folder that is a file: no folder can be made in it, whoever runs the test.
    const QString file = temporary.filePath(QStringLiteral("a-file"));
    ASSERT_TRUE(writeFile(file, "x"));

    AppProcess app;
    withoutRuntimeFolder(app, file);
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    waitForTheOverlayToBeReady();
    ASSERT_TRUE(Desktop::key(QStringLiteral("shift+Print")));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }))
        << "the area overlay shows\n" << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the input";
    ASSERT_TRUE(Desktop::drag({300, 300}, {700, 600}));
    ASSERT_TRUE(Desktop::key(QStringLiteral("Return")));
    EXPECT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }));
    EXPECT_TRUE(Desktop::waitUntil([&] {
        const QList<QImage> images = app.historyImages();
        return images.size() == 1 && images.first().size() == QSize(400, 300);
    }, 15000)) << "the area is captured\n" << app.log().toStdString();
}

}  // namespace FailureNoticesX11
