// The application's own folders under hostile or failing conditions, as a person meets them: a link (or someone
// else's folder) in place of a folder of the history or the pins, a full disk under a pin or a save, and the
// hidden files that writes killed half-way leave behind.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/FullFileSystem.h"
#include "support/ProcessRunner.h"
#include "support/QuickAccessWindows.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace StorageFoldersX11 {

using QuickAccessWindows::isThumbnail;

const QString folderNotUsed = QStringLiteral("Folder Not Used");
const QString pinFailed = QStringLiteral("Pin failed");
const QString saveFailed = QStringLiteral("Save failed");
const QString historyNotAdded = QStringLiteral("Capture Not Added to History");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray pngBytes(QRgb colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A folder of someone's own files that looks like ours inside: a pins index naming a pin whose image is there
// both where the pins' images folder and where a linked images folder would put it.
void makeCanary(const QString& canary)
{
    const QByteArray index = R"({"pins":[{"id":"CANARY","x":100,"y":100,"width":64,"height":48,"screenID":0}],)"
                             R"("recentlyClosed":[]})";
    ASSERT_TRUE(writeFile(canary + "/index.json", index));
    ASSERT_TRUE(writeFile(canary + "/images/CANARY.png", pngBytes(qRgb(0, 200, 0))));
    ASSERT_TRUE(writeFile(canary + "/CANARY.png", pngBytes(qRgb(0, 0, 200))));
    ASSERT_TRUE(writeFile(canary + "/thumbnails/holiday.jpg", "not ours"));
    ASSERT_TRUE(writeFile(canary + "/notes.txt", "keep me"));
}

// Every entry below `folder` (links not followed) with its kind and contents.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray state = info.isSymLink() ? "link" : info.isDir() ? "folder" : "file";
        if (!info.isSymLink() && info.isFile()) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            state += ' ' + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        }
        entries.insert(QDir(folder).relativeFilePath(path), state);
    }
    return entries;
}

bool dismiss(const AppProcess& app, const QString& title)
{
    if (!app.waitForWindowTitled(title, 15000))
        return false;
    Desktop::key(QStringLiteral("Return"));
    return Desktop::waitUntil([&] { return !app.hasWindowTitled(title); }, 5000);
}

// What the alert titled `title` says, read off the screen.
// What the alert titled `title` says, once it says `expected` (or what was read last): the window maps before it
// paints, so its text is read again until it is there.
QString alertText(const AppProcess& app, const QString& title, const QString& expected)
{
    const std::optional<X11Window> alert = app.waitForWindowTitled(title, 15000);
    if (!alert)
        return {};
    QString text;
    Desktop::waitUntil([&] {
        text = AccessibleWindows::texts(app.pid(), title).join(QLatin1Char(' '));
        if (!text.contains(expected, Qt::CaseInsensitive))
            text = Desktop::readText(Desktop::screenshot().copy(alert->geometry)).simplified();
        return text.contains(expected, Qt::CaseInsensitive);
    }, 15000);
    return text;
}

QList<X11Window> pinWindows(const AppProcess& app)
{
    return app.windows([](const X11Window& window) {
        return !isThumbnail(window) && window.title != folderNotUsed && window.title != pinFailed;
    });
}

TEST(StorageFoldersX11Test, ALinkInPlaceOfAFolderOfOursIsRefusedAndWhatItLeadsToIsLeftAlone)
{
    const char* places[] = {"", "History", "History/images", "History/thumbnails", "Pins", "Pins/images"};
    for (const char* place : places) {
        SCOPED_TRACE(*place ? place : "the data folder");
        AppProcess app;
        const QString canary = QDir(app.homePath()).filePath(QStringLiteral("Canary"));
        makeCanary(canary);
        const QString linked = *place ? QDir(app.dataDir()).filePath(QString::fromLatin1(place)) : app.dataDir();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(linked).absolutePath()));
        // With a linked images folder, our own index names the canary's pin.
        if (QByteArray(place) == "Pins/images") {
            ASSERT_TRUE(QFile::copy(canary + "/index.json", QDir(app.dataDir()).filePath("Pins/index.json")));
        }
        ASSERT_TRUE(QFile::link(canary, linked)) << linked.toStdString();
        const QMap<QString, QByteArray> before = snapshot(canary);

        ASSERT_TRUE(app.start()) << app.log().toStdString();
        ASSERT_TRUE(dismiss(app, folderNotUsed)) << "the person is told at start\n" << app.log().toStdString();
        // Captures and pins go on working without the folder.
        QuickAccessWindows::pinFullScreenCapture(app);
        EXPECT_EQ(pinWindows(app).size(), 1) << "the new pin only: nothing was read through the link";
        EXPECT_FALSE(app.hasWindowTitled(folderNotUsed)) << "told once";
        EXPECT_FALSE(app.hasWindowTitled(historyNotAdded));
        ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();

        EXPECT_EQ(snapshot(canary), before) << "nothing was deleted, written or replaced there";
        EXPECT_TRUE(QFileInfo(linked).isSymLink()) << "the link itself is left for the person";
        EXPECT_TRUE(app.log().contains(QStringLiteral("is not a private folder of this user"))) << app.log().toStdString();
    }
}

TEST(StorageFoldersX11Test, ALinkSwappedInWhileTheApplicationRunsIsNotFollowed)
{
    AppProcess app;
    const QString canary = QDir(app.homePath()).filePath(QStringLiteral("Canary"));
    makeCanary(canary);
    const QMap<QString, QByteArray> before = snapshot(canary);
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    QuickAccessWindows::pinFullScreenCapture(app);
    ASSERT_EQ(pinWindows(app).size(), 1);

    // The folders were checked at start; now another program puts links in their place.
    for (const char* place : {"History/images", "Pins/images"}) {
        const QString folder = QDir(app.dataDir()).filePath(QString::fromLatin1(place));
        ASSERT_TRUE(QDir().rename(folder, folder + ".moved"));
        ASSERT_TRUE(QFile::link(canary, folder));
    }
    ASSERT_TRUE(app.chooseTrayRow(StatusMenuLayout::Action::captureFullScreen));
    EXPECT_TRUE(dismiss(app, historyNotAdded)) << "the capture was not kept, and the person hears of it\n"
                                               << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(isThumbnail).size() == 1; }));
    const QRect frame = app.windows(isThumbnail).first().geometry;
    ASSERT_TRUE(Desktop::hover(frame)) << "the buttons fade in under the pointer";
    Desktop::click(QPoint(frame.right() - 28, frame.top() + 22));
    const QString said = alertText(app, pinFailed, QStringLiteral("private folder"));
    EXPECT_TRUE(said.contains(QStringLiteral("private folder"), Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_TRUE(dismiss(app, pinFailed));
    ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();
    EXPECT_EQ(snapshot(canary), before);
}

// A capture asked for as a pin has no other copy: on a full disk the person is told, and the pin stays on screen.
TEST(StorageFoldersX11Test, ACaptureAskedForAsAPinOnAFullDiskStaysOnScreen)
{
    AppProcess app;
    FullFileSystem pins(QDir(app.dataDir()).filePath(QStringLiteral("Pins")));
    if (!pins.isMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    AppProcess launcher(app.home());
    ASSERT_TRUE(launcher.launch({QStringLiteral("vellumix://capture-area?x=0&y=0&width=300&height=200&action=pin")}));
    ASSERT_TRUE(launcher.waitForExit());
    const QString said = alertText(app, pinFailed, QStringLiteral("disk is full"));
    EXPECT_TRUE(said.contains(QStringLiteral("disk is full"), Qt::CaseInsensitive)) << said.toStdString();
    ASSERT_TRUE(dismiss(app, pinFailed));
    const QList<X11Window> shown = pinWindows(app);
    ASSERT_EQ(shown.size(), 1) << "the captured picture stays on screen\n" << app.log().toStdString();
    EXPECT_GE(shown.first().geometry.width(), 300);
    EXPECT_GE(shown.first().geometry.height(), 200);
}

// The open pins the pin store's index names.
qsizetype storedPins(const AppProcess& app)
{
    QFile index(QDir(app.dataDir()).filePath(QStringLiteral("Pins/index.json")));
    if (!index.open(QIODevice::ReadOnly))
        return 0;
    return QJsonDocument::fromJson(index.readAll()).object().value(QStringLiteral("pins")).toArray().size();
}

// Such a pin is what the person was shown: once the disk has room again it is stored at its next move, or at the
// latest at quit, and the next start shows it again.
TEST(StorageFoldersX11Test, APinMadeOnAFullDiskIsStoredOnceThereIsRoomAndComesBackAtTheNextStart)
{
    struct Way
    {
        const char* name;
        bool moved;
    };
    for (const Way way : {Way {"moved", true}, Way {"at quit", false}}) {
        SCOPED_TRACE(way.name);
        AppProcess app;
        FullFileSystem pins(QDir(app.dataDir()).filePath(QStringLiteral("Pins")));
        if (!pins.isMounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-area?x=0&y=0&width=300&height=200&action=pin")));
        ASSERT_TRUE(dismiss(app, pinFailed));
        ASSERT_EQ(pinWindows(app).size(), 1) << app.log().toStdString();
        EXPECT_EQ(storedPins(app), 0);

        ASSERT_TRUE(QFile::remove(QDir(app.dataDir()).filePath(QStringLiteral("Pins/.filler"))));  // room again
        if (way.moved) {
            const QRect frame = pinWindows(app).first().geometry;
            ASSERT_TRUE(Desktop::drag(frame.center(), frame.center() + QPoint(200, 150)));
            EXPECT_TRUE(Desktop::waitUntil([&] { return storedPins(app) == 1; })) << app.log().toStdString();
        }
        EXPECT_FALSE(app.hasWindowTitled(pinFailed)) << "told once";
        ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();
        EXPECT_EQ(storedPins(app), 1);

        AppProcess again(app.home());
        ASSERT_TRUE(again.start()) << again.log().toStdString();
        ASSERT_TRUE(Desktop::waitUntil([&] { return pinWindows(again).size() == 1; })) << again.log().toStdString();
        EXPECT_GE(pinWindows(again).first().geometry.width(), 300);
        ASSERT_TRUE(again.quitThroughTray());
    }
}

TEST(StorageFoldersX11Test, PinningOrSavingOnAFullDiskSaysTheDiskIsFull)
{
    AppProcess app;
    FullFileSystem pins(QDir(app.dataDir()).filePath(QStringLiteral("Pins")));
    FullFileSystem desktop(app.desktopDir());
    if (!pins.isMounted() || !desktop.isMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    ASSERT_TRUE(app.chooseTrayRow(StatusMenuLayout::Action::captureFullScreen));
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(isThumbnail).size() == 1; }));
    const QRect frame = app.windows(isThumbnail).first().geometry;
    ASSERT_TRUE(Desktop::hover(frame)) << "the buttons fade in under the pointer";
    Desktop::click(QPoint(frame.right() - 28, frame.top() + 22));
    const QString pinSaid = alertText(app, pinFailed, QStringLiteral("disk is full"));
    EXPECT_TRUE(pinSaid.contains(QStringLiteral("disk is full"), Qt::CaseInsensitive)) << pinSaid.toStdString();
    ASSERT_TRUE(dismiss(app, pinFailed));
    EXPECT_TRUE(pinWindows(app).isEmpty()) << "the pin is not left open as if it were kept";

    AppProcess launcher(app.home());
    ASSERT_TRUE(launcher.launch({QStringLiteral("vellumix://capture-area?x=0&y=0&width=300&height=200&action=save")}));
    ASSERT_TRUE(launcher.waitForExit());
    const QString saveSaid = alertText(app, saveFailed, QStringLiteral("disk is full"));
    EXPECT_TRUE(saveSaid.contains(QStringLiteral("disk is full"), Qt::CaseInsensitive)) << saveSaid.toStdString();
    ASSERT_TRUE(dismiss(app, saveFailed));
    EXPECT_EQ(QDir(app.desktopDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList {".filler"})
        << "no empty or partial file is left behind";
    ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();
}

// A save asked for by a link on a disk that is full, the history's folder too: the capture is nowhere else, so its
// thumbnail stays, and once there is room again its Save writes it.
TEST(StorageFoldersX11Test, ASaveLinkOnAFullDiskKeepsTheCaptureToSaveAgain)
{
    AppProcess app;
    FullFileSystem history(QDir(app.dataDir()).filePath(QStringLiteral("History")));
    FullFileSystem desktop(app.desktopDir());
    if (!history.isMounted() || !desktop.isMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-area?x=0&y=0&width=300&height=200&action=save")));
    const QString said = alertText(app, saveFailed, QStringLiteral("disk is full"));
    EXPECT_TRUE(said.contains(QStringLiteral("disk is full"), Qt::CaseInsensitive)) << said.toStdString();
    // The history's failure is said too; the alert in front, which has the keyboard, is answered first.
    const auto openAlerts = [&] {
        return app.windows([](const X11Window& w) { return w.title == saveFailed || w.title == historyNotAdded; });
    };
    ASSERT_TRUE(Desktop::waitUntil([&] { return openAlerts().size() == 2; }, 15000)) << app.log().toStdString();
    for (qsizetype open = 2; open > 0; --open) {
        ASSERT_TRUE(Desktop::waitUntil([&] {
            const QList<X11Window> alerts = openAlerts();
            return std::any_of(alerts.begin(), alerts.end(),
                               [](const X11Window& w) { return Desktop::waitUntilFocused(w.id, 0); });
        })) << "an alert has the keyboard";
        ASSERT_TRUE(Desktop::key(QStringLiteral("Return")));
        ASSERT_TRUE(Desktop::waitUntil([&] { return openAlerts().size() < open; })) << app.log().toStdString();
    }
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(isThumbnail).size() == 1; }))
        << "the capture stays to be saved again\n" << app.log().toStdString();

    ASSERT_TRUE(QFile::remove(QDir(app.desktopDir()).filePath(QStringLiteral(".filler"))));  // room again
    const QRect frame = app.windows(isThumbnail).first().geometry;
    ASSERT_TRUE(Desktop::hover(frame)) << "the buttons fade in under the pointer";
    ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("Save")));
    QStringList saved;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        saved = QDir(app.desktopDir()).entryList({QStringLiteral("*.png")}, QDir::Files);
        return saved.size() == 1;
    })) << app.log().toStdString();
    if (saved.size() == 1) {
        EXPECT_EQ(QImage(QDir(app.desktopDir()).filePath(saved.first())).size(), QSize(300, 200));
    }
    EXPECT_FALSE(app.hasWindowTitled(saveFailed));
}

// A pid that no process has now: that of a child that has ended.
qint64 endedProcessID()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

void makeOld(const QString& path)
{
    const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
    const timeval times[2] = {{twoDaysAgo.toSecsSinceEpoch(), 0}, {twoDaysAgo.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(StorageFoldersX11Test, WhatKilledWritesLeftIsRemovedAtStartAndNothingElse)
{
    AppProcess app;
    const QString dead = QString::number(endedProcessID());
    const QString alive = QString::number(::getpid());
    struct Entry
    {
        QString folder;
        QString name;
        bool old;
        bool removed;
    };
    const QString history = QDir(app.dataDir()).filePath("History");
    const QString pins = QDir(app.dataDir()).filePath("Pins");
    const QList<Entry> entries = {
        {app.configDir(), ".defaults.json.vellumix-" + dead + "-k3j", false, true},
        {app.configDir(), ".defaults.json.vellumix-" + alive + "-k3j", false, false},  // still being written
        {app.configDir(), ".defaults.json.vellumix-1z2y", true, true},                 // an older version's, old
        {app.configDir(), ".defaults.json.vellumix-1z2y3", false, false},              // ... and a recent one
        {app.desktopDir(), ".Recording 2026-01-02 at 10.00.00 Edited.mov.vellumix-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
         true, true},
        {app.desktopDir(), ".Screenshot 2026-01-02 at 10.00.00.png.vellumix-" + dead + "-a1", false, true},
        {app.desktopDir(), ".hidden notes.vellumix-draft copy", true, false},  // not our pattern
        {app.desktopDir(), "Screenshot.png.vellumix-" + dead + "-a1", true, false},  // not hidden: not ours
        {history, ".index.json.vellumix-" + dead + "-zz", false, true},
        {history + "/images", ".ABC.png.vellumix-" + dead + "-zz", false, true},
        {pins + "/images", ".ABC.png.vellumix-" + dead + "-zz", false, true},
        {pins, ".index.json.vellumix-" + dead + "-zz", false, true},
    };
    for (const Entry& entry : entries) {
        const QString path = QDir(entry.folder).filePath(entry.name);
        ASSERT_TRUE(writeFile(path, "partial")) << path.toStdString();
        if (entry.old)
            makeOld(path);
    }
    // A link of our pattern is no file of ours: it stays, and its target too.
    ASSERT_TRUE(writeFile(QDir(app.homePath()).filePath("target.txt"), "keep"));
    const QString link = QDir(app.desktopDir()).filePath(".x.png.vellumix-" + dead + "-q");
    ASSERT_TRUE(QFile::link(QDir(app.homePath()).filePath("target.txt"), link));

    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const auto exists = [](const Entry& entry) { return QFileInfo::exists(QDir(entry.folder).filePath(entry.name)); };
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.removed && exists(e); });
    })) << app.log().toStdString();
    for (const Entry& entry : entries)
        EXPECT_EQ(exists(entry), !entry.removed) << entry.name.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(QDir(app.homePath()).filePath("target.txt")));

    // A save killed at any moment leaves no empty or partial file under a screenshot's name.
    AppProcess launcher(app.home());
    ASSERT_TRUE(launcher.launch({QStringLiteral("vellumix://capture-area?x=0&y=0&width=1200&height=900&action=save")}));
    ASSERT_TRUE(launcher.waitForExit());
    ::kill(pid_t(app.pid()), SIGKILL);
    ASSERT_TRUE(app.waitForExit());
    for (const QFileInfo& file : QDir(app.desktopDir()).entryInfoList({"Screenshot *"}, QDir::Files)) {
        EXPECT_GT(file.size(), 0) << file.fileName().toStdString();
        EXPECT_FALSE(QImage(file.filePath()).isNull()) << file.fileName().toStdString();
    }
}

}  // namespace StorageFoldersX11
