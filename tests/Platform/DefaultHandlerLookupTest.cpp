#include "Platform/DefaultHandlerLookup.h"
#include "Utilities/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Named, so that the directive below reaches no other test file compiled in the same batch.
namespace DefaultHandlerLookupTesting {

struct LookupCase
{
    const char* what;
    const char* mimeappsList;     // the person's defaults; none when null
    const char* entryMimeTypes;   // the MimeType= of the one program installed; none installed when null
    bool withLookupTool;          // whether xdg-mime is on the PATH
    bool expectedNoProgram;
};

// A home of its own for the desktop's associations: the person's folders and the system's, empty but for the
// case's and the system's file types.
class DefaultHandlerLookupTest : public ::testing::TestWithParam<LookupCase>
{
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "PATH",
                                 "XDG_CURRENT_DESKTOP"})
            saved.emplace_back(name, qgetenv(name));
        const QDir root(folder.path());
        // The system's file types, without its programs.
        const QString types = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                     QStandardPaths::LocateDirectory);
        ASSERT_FALSE(types.isEmpty());
        for (const char* sub : {"config", "etc", "data/applications", "share/applications", "bin"})
            root.mkpath(QString::fromLatin1(sub));
        ASSERT_TRUE(QFile::link(types, root.filePath("share/mime")));
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", root.filePath("etc").toLocal8Bit());
        qputenv("XDG_DATA_HOME", root.filePath("data").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", root.filePath("share").toLocal8Bit());
        qunsetenv("XDG_CURRENT_DESKTOP");
        movie = root.filePath("Recording.mov");
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20));
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    QTemporaryDir folder;
    QString movie;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_P(DefaultHandlerLookupTest, AnswersNoneOnlyWhenTheDesktopSaysSo)
{
    const LookupCase& c = GetParam();
    const QDir root(folder.path());
    if (c.mimeappsList) {
        QFile list(root.filePath("config/mimeapps.list"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(c.mimeappsList);
    }
    if (c.entryMimeTypes) {
        QFile entry(root.filePath("share/applications/vx-player.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QByteArray("[Desktop Entry]\nType=Application\nName=Player\nExec=true %f\nMimeType=")
                    + c.entryMimeTypes + "\n");
    }
    // The tools xdg-mime itself runs stay reachable where it is asked.
    qputenv("PATH", c.withLookupTool ? qgetenv("PATH") : root.filePath("bin").toLocal8Bit());
    EXPECT_EQ(waitForTask(DefaultHandlerLookup::noProgramFor(movie)), c.expectedNoProgram) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultHandlerLookupTest,
    ::testing::Values(
        LookupCase {"a player set as the default", "[Default Applications]\nvideo/quicktime=vx-player.desktop\n",
                    "video/quicktime;", true, false},
        LookupCase {"a player installed for movies but set as nobody's default", nullptr, "video/mp4;video/quicktime;",
                    true, false},
        LookupCase {"a program for folders only", "[Default Applications]\ninode/directory=vx-player.desktop\n",
                    "inode/directory;", true, true},
        LookupCase {"no program at all", nullptr, nullptr, true, true},
        LookupCase {"no xdg-mime to ask: opening is still tried", nullptr, nullptr, false, false}));

}  // namespace DefaultHandlerLookupTesting
