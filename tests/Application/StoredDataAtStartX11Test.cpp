// What the application makes of its stored files when a person starts it: settings it did not write itself,
// entries that are no files to read, and the pins of an instance that the new launch replaces.
#include "support/AppProcess.h"
#include "support/QuickAccessWindows.h"
#include "support/ProcessRunner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <algorithm>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace StoredDataAtStartX11 {

using QuickAccessWindows::isThumbnail;

using Action = StatusMenuLayout::Action;

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeJson(const QString& path, const QJsonObject& object)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(object).toJson());
}

QString historyIndexPath(const AppProcess& app)
{
    return QDir(app.dataDir()).filePath(QStringLiteral("History/index.json"));
}

QString pinsIndexPath(const AppProcess& app)
{
    return QDir(app.dataDir()).filePath(QStringLiteral("Pins/index.json"));
}

QStringList idsIn(const QJsonArray& entries)
{
    QStringList ids;
    for (const QJsonValue& entry : entries)
        ids << entry.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

QStringList historyIDs(const AppProcess& app)
{
    return idsIn(readJson(historyIndexPath(app)).value(QStringLiteral("items")).toArray());
}

QStringList openPinIDs(const AppProcess& app)
{
    return idsIn(readJson(pinsIndexPath(app)).value(QStringLiteral("pins")).toArray());
}

// Readable in a failure message.
std::string text(const QStringList& ids)
{
    return ids.join(QLatin1Char(' ')).toStdString();
}

std::string text(const QRect& rect)
{
    return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y()).toStdString();
}

mode_t entryType(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & S_IFMT) : mode_t(0);
}

void makeFifo(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile::remove(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// The entries set aside beside `path` under `marker` ("corrupt-", "unreadable-") that are FIFOs.
int fifosSetAside(const QString& path, const QString& marker)
{
    const QFileInfo file(path);
    const QStringList entries = QDir(file.absolutePath())
                                    .entryList({file.fileName() + QLatin1Char('.') + marker + QLatin1Char('*')},
                                               QDir::AllEntries | QDir::System | QDir::Hidden);
    return int(std::count_if(entries.begin(), entries.end(), [&](const QString& name) {
        return entryType(QDir(file.absolutePath()).filePath(name)) == S_IFIFO;
    }));
}

QList<X11Window> pinWindows(const AppProcess& app)
{
    return app.windows([](const X11Window& window) { return !isThumbnail(window); });
}

TEST(StoredDataAtStartX11Test, LimitsOutsideTheirRangeInTheSettingsNeverPruneTheHistory)
{
    auto home = std::make_shared<QTemporaryDir>();
    QStringList captured;
    {
        AppProcess app(home);
        // No thumbnails: items shown in Quick Access are never pruned, and these must be open to pruning.
        writeJson(app.settingsPath(), {{"showThumbnail", false}, {"playSound", false}});
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(app.chooseTrayRow(Action::captureFullScreen));
            ASSERT_TRUE(Desktop::waitUntil([&] { return historyIDs(app).size() == i + 1; }, 15000));
        }
        ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();
        captured = historyIDs(app);
    }

    // A hand edit, or another version, leaves limits that this one does not allow.
    AppProcess relaunched(home);
    QJsonObject settings = readJson(relaunched.settingsPath());
    ASSERT_FALSE(settings.isEmpty());
    settings.insert(QStringLiteral("historyMaxCount"), 0);
    settings.insert(QStringLiteral("historyMaxAgeDays"), -1);
    writeJson(relaunched.settingsPath(), settings);
    const QDateTime writtenBefore = QFileInfo(historyIndexPath(relaunched)).lastModified();

    ASSERT_TRUE(relaunched.start()) << relaunched.log().toStdString();
    // The start-up retention writes the index whatever it removes.
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return QFileInfo(historyIndexPath(relaunched)).lastModified() != writtenBefore;
    }, 15000));
    EXPECT_EQ(text(historyIDs(relaunched)), text(captured)) << "every item is kept";
    for (const QString& id : captured) {
        EXPECT_TRUE(QFile::exists(QDir(relaunched.dataDir()).filePath("History/images/" + id + ".png"))) << id.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(relaunched.dataDir()).filePath("History/thumbnails/" + id + ".jpg"))) << id.toStdString();
    }
    EXPECT_EQ(readJson(relaunched.settingsPath()).value(QStringLiteral("historyMaxCount")).toInt(-5), 0)
        << "the stored value is left for the person to see";
    EXPECT_TRUE(relaunched.quitThroughTray());
}

// Seconds since 2001-01-01 UTC, as the history stores its dates.
double referenceSeconds(const QDateTime& moment)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.msecsTo(moment)) / 1000.0;
}

QString historyFile(const AppProcess& app, const QString& folder, const QString& name)
{
    return QDir(app.dataDir()).filePath(QStringLiteral("History/%1/%2").arg(folder, name));
}

TEST(StoredDataAtStartX11Test, HistoryItemsWhoseImagesAreGoneNeverCostTheCapturesThatHaveThem)
{
    AppProcess app;
    // No thumbnails: items shown in Quick Access are never pruned, and the new capture must count.
    writeJson(app.settingsPath(), {{"showThumbnail", false}, {"playSound", false}, {"historyMaxCount", 5}});
    // Twelve items, newest first, made in the last minutes; a person has removed the files of the six newest.
    const double now = referenceSeconds(QDateTime::currentDateTimeUtc());
    QStringList stored;
    QJsonArray items;
    for (int i = 0; i < 12; ++i) {
        const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        stored << id;
        items.append(QJsonObject {{"id", id}, {"createdAt", now - 60 * (i + 1)}, {"imageFilename", id + ".png"},
                                  {"pixelWidth", 320}, {"pixelHeight", 200}, {"isPinned", false},
                                  {"isAnnotated", false}, {"isQuickAccess", false}});
        if (i < 6)
            continue;
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(20 * i, 120, 200));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(historyFile(app, "images", id + ".png")).absolutePath()));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(historyFile(app, "thumbnails", id + ".jpg")).absolutePath()));
        ASSERT_TRUE(picture.save(historyFile(app, "images", id + ".png"), "PNG"));
        ASSERT_TRUE(picture.save(historyFile(app, "thumbnails", id + ".jpg"), "JPEG"));
    }
    writeJson(historyIndexPath(app), {{"items", items}});
    const QStringList withFiles = stored.mid(6);

    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::captureFullScreen));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QStringList listed = historyIDs(app);
        return !listed.isEmpty() && !stored.contains(listed.first());
    }, 15000)) << "the capture is the newest item\n" << app.log().toStdString();

    // The limit counts the captures that have their pictures: the four newest stay beside the new one.
    const QStringList listed = historyIDs(app);
    EXPECT_EQ(text(listed.mid(1)), text(withFiles.mid(0, 4))) << app.log().toStdString();
    for (const QString& id : withFiles.mid(0, 4)) {
        EXPECT_TRUE(QFile::exists(historyFile(app, "images", id + ".png"))) << id.toStdString();
        EXPECT_TRUE(QFile::exists(historyFile(app, "thumbnails", id + ".jpg"))) << id.toStdString();
    }
    ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();
}

TEST(StoredDataAtStartX11Test, ASettingsLockLeftByAKilledProcessIsRemovedAtStart)
{
    auto home = std::make_shared<QTemporaryDir>();
    {
        AppProcess first(home);
        writeJson(first.settingsPath(), {{"showThumbnail", false}, {"playSound", false}});
        ASSERT_TRUE(first.start()) << first.log().toStdString();
        ASSERT_TRUE(first.quitThroughTray()) << first.log().toStdString();
    }
    AppProcess app(home);
    // A process killed while it wrote the settings: its lock stays behind with the number of a process now gone.
    const QString lockPath = app.settingsPath() + QStringLiteral(".lock");
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        QLockFile lock(lockPath);
        ::_exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(lockPath));

    ASSERT_TRUE(app.start()) << app.log().toStdString();
    EXPECT_TRUE(Desktop::waitUntil([&] { return !QFile::exists(lockPath); })) << "the lock is gone after the start";
    EXPECT_TRUE(app.quitThroughTray()) << app.log().toStdString();
}

TEST(StoredDataAtStartX11Test, FIFOsInPlaceOfTheStoredFilesAreSetAsideAndTheApplicationStarts)
{
    AppProcess app;
    makeFifo(app.settingsPath());
    makeFifo(historyIndexPath(app));
    makeFifo(pinsIndexPath(app));

    ASSERT_TRUE(app.start()) << "the tray icon shows\n" << app.log().toStdString();
    // The settings are set aside when read, the history's index by the start-up retention's write.
    EXPECT_TRUE(Desktop::waitUntil([&] { return fifosSetAside(app.settingsPath(), "corrupt-") == 1; }));
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return fifosSetAside(historyIndexPath(app), "unreadable-") == 1 && entryType(historyIndexPath(app)) == S_IFREG;
    }));
    // The pins' index is set aside by the first pin's write.
    QuickAccessWindows::pinFullScreenCapture(app);
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return fifosSetAside(pinsIndexPath(app), "unreadable-") == 1 && openPinIDs(app).size() == 1;
    })) << app.log().toStdString();
    ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();

    // The command line reads the same settings.
    makeFifo(app.settingsPath());
    const ProcessResult replay = ProcessRunner::run(
        ProcessRunner::vellumixPath(), {"capture-previous-region", "--out", QDir(app.homePath()).filePath("shot.png")},
        app.environment(), {}, app.homePath(), 30000);
    EXPECT_FALSE(replay.crashed) << "it ends by itself";
    EXPECT_EQ(replay.exitCode, 1);
    EXPECT_TRUE(replay.err().contains("\"error\"") && replay.err().contains("moved to")) << replay.err().toStdString();
    EXPECT_EQ(fifosSetAside(app.settingsPath(), "corrupt-"), 2);
}

TEST(StoredDataAtStartX11Test, ANewerLaunchReadsThePinsOnlyOnceTheOlderHasWrittenThemAtQuit)
{
    auto home = std::make_shared<QTemporaryDir>();
    AppProcess older(home);
    ASSERT_TRUE(older.start()) << older.log().toStdString();
    QuickAccessWindows::pinFullScreenCapture(older);
    ASSERT_TRUE(Desktop::waitUntil([&] { return openPinIDs(older).size() == 1; }));
    const QString pin = openPinIDs(older).first();
    const QRect placed = pinWindows(older).first().geometry;

    // The person moves the pin; the older instance is stopped before its delayed write of the move, so that only
    // its quit writes where the pin is now.
    const QPoint grab = placed.center();
    const QPoint offset(-240, -160);
    ASSERT_TRUE(Desktop::drag(grab, grab + offset));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QList<X11Window> shown = pinWindows(older);
        return !shown.isEmpty() && shown.first().geometry.topLeft() == placed.topLeft() + offset;
    })) << "the pin follows the pointer";
    const QRect moved = pinWindows(older).first().geometry;
    ASSERT_EQ(::kill(pid_t(older.pid()), SIGSTOP), 0);

    // A newer launch replaces only an instance that answers: it waits for the stopped one, which goes on meanwhile.
    AppProcess newer(home);
    ASSERT_TRUE(newer.launch());
    Desktop::pause(500);
    ASSERT_EQ(::kill(pid_t(older.pid()), SIGCONT), 0);
    ASSERT_TRUE(Desktop::waitUntil([&] { return newer.ownsInstanceName(); }, 30000)) << newer.log().toStdString();

    ASSERT_TRUE(older.waitForExit()) << "the older instance quits for the newer one";
    EXPECT_EQ(older.exitCode(), 0);
    ASSERT_TRUE(newer.waitForTrayIcon()) << newer.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return !pinWindows(newer).isEmpty(); }, 15000)) << "the pin is back";
    EXPECT_EQ(text(pinWindows(newer).first().geometry), text(moved)) << "where the person left it";
    EXPECT_EQ(text(openPinIDs(newer)), text(QStringList {pin}));
    const QString image = QDir(newer.dataDir()).filePath("Pins/images/" + pin + ".png");
    EXPECT_TRUE(QFile::exists(image));

    ASSERT_TRUE(newer.quitThroughTray()) << newer.log().toStdString();
    EXPECT_EQ(text(openPinIDs(newer)), text(QStringList {pin}));
    EXPECT_TRUE(QFile::exists(image));
}

}  // namespace StoredDataAtStartX11
