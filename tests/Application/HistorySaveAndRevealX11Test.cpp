// Saving a capture from the history window and showing its file, as a person does: the save panel's folder and
// name, typing into its name field, Qt's dialog in Chinese, the window's Close keys, and Reveal in File Manager
// with a file manager, with only a folder handler, and with neither.
#include "support/AppProcess.h"
#include "support/HistoryCards.h"

#include "Utilities/L10n.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace HistorySaveAndRevealX11 {

using HistoryCards::chooseContextMenuEntry;

const QRgb desktopColour = qRgb(255, 0, 255);
constexpr int saveRow = 4;
constexpr int revealRow = 6;

// What the file manager on the session bus was asked to show.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

// "Screenshot 2025-03-07 at 14.05.09.png" for an item's date (seconds since 2001, local time).
QString screenshotName(double createdAt)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(978307200000 + qint64(createdAt * 1000)).toLocalTime();
    return QStringLiteral("Screenshot ") + date.toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"))
        + QStringLiteral(".png");
}

TEST(HistorySaveAndRevealX11Test, SaveOpensInPicturesNamesTheFileByItsCaptureAndCtrlWCloses)
{
    ASSERT_NO_FATAL_FAILURE(HistoryCards::paintDesktop(desktopColour));
    AppProcess app;
    // Started from a terminal in another folder: the panel must not open there.
    const QString startedIn = QDir(app.homePath()).filePath(QStringLiteral("projects"));
    ASSERT_TRUE(QDir().mkpath(startedIn));
    app.setWorkingDirectory(startedIn);
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const std::optional<HistoryCards::Card> card = HistoryCards::captureAndOpenHistory(app, desktopColour);
    ASSERT_TRUE(card) << "the history window shows the capture";
    const double createdAt = HistoryCards::items(app).first().toObject().value(QStringLiteral("createdAt")).toDouble();
    // Saved later than it was captured: the two times give different names.
    Desktop::pause(2500);

    chooseContextMenuEntry(card->preview.center(), saveRow);
    const std::optional<X11Window> panel = app.waitForWindowTitled(QStringLiteral("Save As"));
    ASSERT_TRUE(panel) << "the save panel opens";
    ASSERT_TRUE(Desktop::waitUntilFocused(panel->id)) << "the save panel takes the keyboard";
    Desktop::key(QStringLiteral("Return"));  // the proposed name, in the proposed folder
    const QString expected = QDir(app.picturesDir()).filePath(screenshotName(createdAt));
    EXPECT_TRUE(Desktop::waitUntil([&] { return QFileInfo(expected).size() > 0; }))
        << "saved in Pictures under the capture's time: " << expected.toStdString() << "; Pictures holds "
        << QDir(app.picturesDir()).entryList(QDir::Files).join(", ").toStdString();
    EXPECT_TRUE(QDir(startedIn).isEmpty()) << "nothing lands in the folder the application was started from";
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.hasWindowTitled(QStringLiteral("Save As")); }));

    // A home without a Pictures folder: the panel opens in the home folder, still not where the application started.
    ASSERT_TRUE(QDir(app.homePath()).rename(QStringLiteral("Pictures"), QStringLiteral("Pictures-aside")));
    chooseContextMenuEntry(card->preview.center(), saveRow);
    const std::optional<X11Window> again = app.waitForWindowTitled(QStringLiteral("Save As"));
    ASSERT_TRUE(again);
    ASSERT_TRUE(Desktop::waitUntilFocused(again->id)) << "the save panel takes the keyboard";
    Desktop::key(QStringLiteral("Return"));
    const QString inHome = QDir(app.homePath()).filePath(screenshotName(createdAt));
    EXPECT_TRUE(Desktop::waitUntil([&] { return QFileInfo(inHome).size() > 0; })) << "saved in the home folder";
    EXPECT_TRUE(QDir(startedIn).isEmpty());
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.hasWindowTitled(QStringLiteral("Save As")); }));

    // Ctrl+W closes the history window, as in any window.
    Desktop::click(card->window.geometry.topLeft() + QPoint(card->window.geometry.width() / 2, 8));
    Desktop::key(QStringLiteral("ctrl+w"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !app.hasWindowTitled(QStringLiteral("Capture History")); }))
        << "Ctrl+W closes the history window";
    EXPECT_TRUE(app.isRunning());
}

TEST(HistorySaveAndRevealX11Test, TypingSpecialFoldersIntoTheSavePanelLeavesTheApplicationAnswering)
{
    ASSERT_NO_FATAL_FAILURE(HistoryCards::paintDesktop(desktopColour));
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const std::optional<HistoryCards::Card> card = HistoryCards::captureAndOpenHistory(app, desktopColour);
    ASSERT_TRUE(card);
    chooseContextMenuEntry(card->preview.center(), saveRow);
    const std::optional<X11Window> panel = app.waitForWindowTitled(QStringLiteral("Save As"));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(Desktop::waitUntilFocused(panel->id)) << "the save panel takes the keyboard";

    // The name field lists what the typed folder holds: files that never finish reading (/proc/kmsg) among them.
    Desktop::key(QStringLiteral("ctrl+a"));
    // The pauses give the completion time to hang, were it to read such a file on the main thread.
    Desktop::type(QStringLiteral("/proc/"));
    Desktop::pause(1500);
    Desktop::type(QStringLiteral("k"));
    Desktop::pause(1000);
    ASSERT_TRUE(app.openTrayMenu()) << "the application still answers: its tray menu opens";
    Desktop::key(QStringLiteral("Escape"));
    Desktop::type(QStringLiteral("/sys/kernel/"));
    Desktop::pause(1000);
    for (int i = 0; i < 3 && app.hasWindowTitled(QStringLiteral("Save As")); ++i) {
        Desktop::key(QStringLiteral("Escape"));  // the completion list first, then the panel
        Desktop::pause(500);
    }
    EXPECT_TRUE(Desktop::waitUntil([&] { return !app.hasWindowTitled(QStringLiteral("Save As")); }, 5000))
        << "the panel answers Escape";
    EXPECT_TRUE(QDir(app.picturesDir()).isEmpty()) << "cancelled: nothing is saved";
}

TEST(HistorySaveAndRevealX11Test, InChineseQtsOwnDialogsAreChineseToo)
{
    ASSERT_NO_FATAL_FAILURE(HistoryCards::paintDesktop(desktopColour));
    AppProcess app;
    app.environment().insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN:zh"));
    app.environment().insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    app.environment().remove(QStringLiteral("LC_ALL"));
    app.environment().remove(QStringLiteral("LC_MESSAGES"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const std::optional<HistoryCards::Card> card = HistoryCards::captureAndOpenHistory(
        app, desktopColour, L10n::lookup(QStringLiteral("Capture History"), true));
    ASSERT_TRUE(card) << "the history window shows the capture";
    chooseContextMenuEntry(card->preview.center(), saveRow);
    // Qt's own title for its save dialog, from Qt's Chinese translation.
    EXPECT_TRUE(app.waitForWindowTitled(QStringLiteral("另存为"))) << "Qt's save dialog speaks Chinese";
    Desktop::key(QStringLiteral("Escape"));
}

TEST(HistorySaveAndRevealX11Test, RevealShowsTheFileOrItsFolderOrSaysWhyNot)
{
    ASSERT_NO_FATAL_FAILURE(HistoryCards::paintDesktop(desktopColour));
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const std::optional<HistoryCards::Card> card = HistoryCards::captureAndOpenHistory(app, desktopColour);
    ASSERT_TRUE(card);
    const QString imageName = HistoryCards::items(app).first().toObject().value(QStringLiteral("imageFilename")).toString();
    const QString imagePath = QDir(app.dataDir()).filePath(QStringLiteral("History/images/") + imageName);
    ASSERT_TRUE(QFileInfo::exists(imagePath)) << imagePath.toStdString();

    // A file manager on the session bus shows the file itself.
    {
        FakeFileManager fileManager;
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        chooseContextMenuEntry(card->preview.center(), revealRow);
        EXPECT_TRUE(Desktop::waitUntil([&] { return !fileManager.shown.isEmpty(); })) << "the file manager is asked";
        EXPECT_EQ(fileManager.shown, QStringList {QUrl::fromLocalFile(imagePath).toString()});
        EXPECT_TRUE(app.isRunning());
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }

    // Without one, the desktop's handler for folders opens the folder.
    const QDir home(app.homePath());
    const QString opened = home.filePath(QStringLiteral("opened-folders.txt"));
    const QString opener = home.filePath(QStringLiteral("folder-opener.sh"));
    const QString entry = home.filePath(QStringLiteral("data/applications/vx-test-folder-opener.desktop"));
    const QString defaults = home.filePath(QStringLiteral("config/mimeapps.list"));
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(opened).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).path()));
        QFile desktopEntry(entry);
        ASSERT_TRUE(desktopEntry.open(QIODevice::WriteOnly));
        desktopEntry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Folder Opener\nExec=%1 %f\n"
                                          "MimeType=inode/directory;\n").arg(opener).toUtf8());
        QFile mimeDefaults(defaults);
        ASSERT_TRUE(mimeDefaults.open(QIODevice::WriteOnly));
        mimeDefaults.write("[Default Applications]\ninode/directory=vx-test-folder-opener.desktop\n");
    }
    chooseContextMenuEntry(card->preview.center(), revealRow);
    EXPECT_TRUE(Desktop::waitUntil([&] {
        QFile file(opened);
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).trimmed() == QFileInfo(imagePath).absolutePath();
    }, 30000)) << "the image's folder is opened";

    // With neither, the person is told.
    QFile::remove(entry);
    QFile::remove(defaults);
    chooseContextMenuEntry(card->preview.center(), revealRow);
    const std::optional<X11Window> warning = app.waitForWindowTitled(QStringLiteral("Reveal failed"), 40000);
    ASSERT_TRUE(warning) << "a warning says the file could not be shown";
    // Mapped is not yet drawn: the text is read until it shows.
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return Desktop::readText(Desktop::screenshot().copy(warning->geometry)).contains(QStringLiteral("file manager"));
    }, 20000)) << "its text is on screen";
    Desktop::key(QStringLiteral("Return"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !app.hasWindowTitled(QStringLiteral("Reveal failed")); }));
}

}  // namespace HistorySaveAndRevealX11

#include "HistorySaveAndRevealX11Test.moc"
