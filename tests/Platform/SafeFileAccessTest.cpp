// Links planted between a path's check and its use (through the before-use seam, standing in for a racing
// process) must never carry a read or a write outside the root, with the kernel's openat2 and with the
// component walk alike; targets that are not regular files are refused.

#include "Platform/SafeFileAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = SafeFileAccess::Failure::Kind;

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void link(const QString& target, const QString& at)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
}

// Each case runs with openat2 (where the kernel has it) and with the component walk.
class SafeFileAccessTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(root() + "/sub"));
        ASSERT_TRUE(QDir().mkpath(outside()));
        writeFile(outside() + "/secret.txt", "secret");
        writeFile(outside() + "/victim.png", "victim");
        writeFile(root() + "/sub/in.txt", "inside");
    }

    QString root() const { return m_dir.path() + "/root"; }
    QString outside() const { return m_dir.path() + "/outside"; }

    SafeFileAccess confined(SafeFileAccess::BeforeUse beforeUse = {}) const
    {
        SafeFileAccess access(root(), std::move(beforeUse));
        access.useComponentWalkOnly(GetParam());
        return access;
    }

    static Kind failureOf(const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const SafeFileAccess::Failure& failure) {
            return failure.kind;
        }
        ADD_FAILURE() << "no failure";
        return Kind::ioError;
    }

    QTemporaryDir m_dir;
};

TEST_P(SafeFileAccessTest, LinksPlantedAfterTheCheckNeverLeadOutside)
{
    // The output path becomes a link to a file outside: the link is replaced, the file outside stays.
    const QString out = root() + "/sub/out.png";
    confined([&](const QString&) { link(outside() + "/victim.png", out); }).write(out, "picture");
    EXPECT_EQ(contentsOf(outside() + "/victim.png"), "victim");
    EXPECT_EQ(contentsOf(out), "picture");
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(out).constData(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));

    // The parent folder is swapped for a link to a folder outside: the write is refused.
    const QString swapped = root() + "/sub/out2.png";
    const auto swapParent = [&](const QString&) {
        ASSERT_TRUE(QDir(root() + "/sub").removeRecursively());
        link(outside(), root() + "/sub");
    };
    EXPECT_EQ(failureOf([&] { confined(swapParent).write(swapped, "picture"); }), Kind::outsideRoot);
    EXPECT_FALSE(QFile::exists(outside() + "/out2.png"));
}

TEST_P(SafeFileAccessTest, ReadsThroughPlantedLinksAreRefused)
{
    const QString in = root() + "/sub/in.txt";
    const auto plantAtInput = [&](const QString&) {
        QFile::remove(in);
        link(outside() + "/secret.txt", in);
    };
    EXPECT_EQ(failureOf([&] { confined(plantAtInput).read(in, 1024); }), Kind::outsideRoot);

    // A relative link that stays inside is followed as before.
    writeFile(root() + "/sub/real.txt", "real");
    link("sub/real.txt", root() + "/alias.txt");
    EXPECT_EQ(confined().read(root() + "/alias.txt", 1024), "real");

    // A parent folder swapped for an outside link after the check.
    const QString nested = root() + "/sub/real.txt";
    const auto swapParent = [&](const QString&) {
        ASSERT_TRUE(QDir(root() + "/sub").removeRecursively());
        link(outside(), root() + "/sub");
        writeFile(outside() + "/real.txt", "outside");
    };
    EXPECT_EQ(failureOf([&] { confined(swapParent).read(nested, 1024); }), Kind::outsideRoot);
}

TEST_P(SafeFileAccessTest, RefusesTargetsThatAreNotRegularFiles)
{
    const QString fifo = root() + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(failureOf([&] { confined().write(fifo, "picture"); }), Kind::notRegularFile);
    // Reading a FIFO would block for ever without a writer: it is refused at once.
    EXPECT_EQ(failureOf([&] { confined().read(fifo, 1024); }), Kind::notRegularFile);
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    EXPECT_EQ(failureOf([&] { confined().write(root() + "/sub", "picture"); }), Kind::isFolderPath);
    EXPECT_EQ(failureOf([&] { confined().write(root() + "/fresh/", "picture"); }), Kind::isFolderPath);
    EXPECT_FALSE(QFile::exists(root() + "/fresh"));
    EXPECT_EQ(failureOf([&] { confined().read(root() + "/sub/in.txt", 3); }), Kind::tooLarge);
    EXPECT_EQ(failureOf([&] { confined().read(outside() + "/secret.txt", 1024); }), Kind::outsideRoot);
}

TEST_P(SafeFileAccessTest, WritesCreateMissingFoldersAndKeepNoTemporaryFiles)
{
    const QString out = root() + "/a/b/shot.png";
    confined().write(out, "one");
    confined().write(out, "two");
    EXPECT_EQ(contentsOf(out), "two");
    EXPECT_EQ(QDir(root() + "/a/b").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"shot.png"});
}

INSTANTIATE_TEST_SUITE_P(Resolution, SafeFileAccessTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                             return paramInfo.param ? std::string("ComponentWalk") : std::string("Openat2");
                         });

TEST(SafeFileAccessWithoutRootTest, ReplacesALinkAtTheTargetInsteadOfWritingThroughIt)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/target.png", "precious");
    link(dir.path() + "/target.png", dir.path() + "/out.png");
    SafeFileAccess().write(dir.path() + "/out.png", "picture");
    EXPECT_EQ(contentsOf(dir.path() + "/target.png"), "precious");
    EXPECT_EQ(contentsOf(dir.path() + "/out.png"), "picture");

    // An existing file keeps its permissions.
    writeFile(dir.path() + "/private.png", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path() + "/private.png").constData(), 0600), 0);
    SafeFileAccess().write(dir.path() + "/private.png", "new");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path() + "/private.png").constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Owner-only writes are private whatever the file was, a new one included.
    writeFile(dir.path() + "/shared.json", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path() + "/shared.json").constData(), 0644), 0);
    for (const char* name : {"/shared.json", "/new.json"}) {
        SafeFileAccess().write(dir.path() + name, "new", SafeFileAccess::Permissions::ownerOnly);
        ASSERT_EQ(::stat(QFile::encodeName(dir.path() + name).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
    }
}

}  // namespace
