/*
 * Checks that turning the login item on and off writes and deletes a desktop entry, that a failed
 * change is reported as false, and that a signal connection ends with the token holding it. Each
 * login item test builds its entry on a new temporary folder instead of the user's own. The
 * results are then compared with the file on disk and with the status the entry reports.
 */
#include "Platform/AutostartEntry.h"
#include "Utilities/LoginItemManager.h"
#include "Utilities/NotificationObserverToken.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

TEST(LoginItemManagerTest, WritesAndRemovesTheAutostartEntry)
{
    QTemporaryDir dir;
    // The autostart folder does not exist yet, so enabling has to work without one. The space in
    // the program's path is why the Exec value is expected in quotes.
    const AutostartEntry entry(dir.filePath("autostart"), "/opt/my apps/vellumix");
    EXPECT_TRUE(LoginItemManager::setEnabled(false, entry));  // nothing to do
    EXPECT_FALSE(QFile::exists(entry.filePath()));

    EXPECT_TRUE(LoginItemManager::setEnabled(true, entry));
    EXPECT_EQ(entry.status(), AutostartEntry::Status::enabled);
    QFile file(entry.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString contents = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(contents.contains("Exec=\"/opt/my apps/vellumix\"")) << contents.toStdString();
    EXPECT_TRUE(contents.contains("Type=Application"));

    EXPECT_TRUE(LoginItemManager::setEnabled(true, entry));  // already enabled
    EXPECT_TRUE(LoginItemManager::setEnabled(false, entry));
    EXPECT_FALSE(QFile::exists(entry.filePath()));
}

TEST(LoginItemManagerTest, AHiddenEntryCountsAsNotRegistered)
{
    QTemporaryDir dir;
    const AutostartEntry entry(dir.path(), "/bin/true");
    QFile file(entry.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The entry is complete apart from Hidden=true, so a status that only looked for the file
    // would wrongly say enabled.
    file.write("[Desktop Entry]\nType=Application\nExec=/bin/true\nHidden=true\n");
    file.close();
    EXPECT_EQ(entry.status(), AutostartEntry::Status::notRegistered);
}

TEST(LoginItemManagerTest, AFailedChangeReportsFalse)
{
    QTemporaryDir dir;
    // A file where the autostart folder should be makes registration impossible, even for root.
    QFile blocker(dir.filePath("autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AutostartEntry entry(dir.filePath("autostart"), "/bin/true");
    EXPECT_FALSE(LoginItemManager::setEnabled(true, entry));
    EXPECT_EQ(entry.status(), AutostartEntry::Status::notRegistered);
}

TEST(NotificationObserverTokenTest, ReleasingTheTokenEndsTheConnection)
{
    QObject sender;
    int calls = 0;
    auto token = std::make_unique<NotificationObserverToken>(
        QObject::connect(&sender, &QObject::objectNameChanged, [&] { ++calls; }));
    sender.setObjectName(QStringLiteral("first"));
    EXPECT_EQ(calls, 1);
    // The sender is still alive here, so only the token's end can keep the second change from
    // being counted.
    token.reset();
    sender.setObjectName(QStringLiteral("second"));
    EXPECT_EQ(calls, 1);
}

}  // namespace
