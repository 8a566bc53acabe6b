#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsFileBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class UserDefaultsTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath("defaults.json"); }
    std::unique_ptr<UserDefaults> open() const { return UserDefaults::atFile(path()); }
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(UserDefaultsTest, EveryKindSurvivesARoundTripThroughTheFile)
{
    const QVariantMap values{
        {"bool", true}, {"int", qint64(42)}, {"double", 2.0}, {"fraction", 0.25}, {"string", QStringLiteral("a/b é")},
        {"data", QByteArray("\x00\x01\xff", 3)}, {"list", QVariantList{qint64(1), QStringLiteral("x")}},
        {"map", QVariantMap{{"k", false}}},
    };
    {
        auto defaults = open();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            defaults->set(it.key(), it.value());
    }
    auto reopened = open();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant stored = reopened->object(it.key());
        EXPECT_EQ(stored, it.value()) << it.key().toStdString();
        EXPECT_EQ(stored.typeId(), it.value().typeId()) << it.key().toStdString();
    }
    EXPECT_EQ(QFile(path()).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(UserDefaultsTest, RemovingAKeyAndLenientReaders)
{
    auto defaults = UserDefaults::inMemory({{"n", qint64(3)}, {"s", QStringLiteral("12")}, {"b", true}});
    EXPECT_EQ(defaults->integerForKey("n"), 3);
    EXPECT_EQ(defaults->integerForKey("s"), 12);
    EXPECT_EQ(defaults->doubleForKey("n"), 3.0);
    EXPECT_TRUE(defaults->boolForKey("b"));
    EXPECT_EQ(defaults->stringForKey("b"), QString());   // wrong kind reads as nothing
    EXPECT_TRUE(defaults->dataForKey("s").isEmpty());
    defaults->remove("n");
    EXPECT_FALSE(defaults->object("n").isValid());
    defaults->set("i", int(5));
    EXPECT_EQ(defaults->object("i").typeId(), QMetaType::LongLong);
}

TEST_F(UserDefaultsTest, OtherWritersKeysAreKeptAndSeenAfterSynchronize)
{
    auto first = open();
    auto second = open();
    first->set("a", qint64(1));
    second->set("b", qint64(2));
    EXPECT_FALSE(first->object("b").isValid());
    first->synchronize();
    EXPECT_EQ(first->object("a"), QVariant(qint64(1)));
    EXPECT_EQ(first->object("b"), QVariant(qint64(2)));
}

TEST_F(UserDefaultsTest, TwoProcessesWritingDifferentKeysAtOnceLoseNothing)
{
    constexpr int kKeysPerProcess = 60;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    const QString prefix = child == 0 ? QStringLiteral("child") : QStringLiteral("parent");
    {
        auto defaults = open();
        for (int i = 0; i < kKeysPerProcess; ++i)
            defaults->set(prefix + QString::number(i), qint64(i));
    }
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    auto defaults = open();
    for (int i = 0; i < kKeysPerProcess; ++i) {
        EXPECT_EQ(defaults->object("child" + QString::number(i)), QVariant(qint64(i)));
        EXPECT_EQ(defaults->object("parent" + QString::number(i)), QVariant(qint64(i)));
    }
}

TEST_F(UserDefaultsTest, ACorruptFileIsMovedAsideAndReadsAsEmpty)
{
    writeFile("{\"a\": 1, broken");
    auto defaults = open();
    EXPECT_TRUE(defaults->keys().isEmpty());
    const QStringList aside = QDir(m_dir.path()).entryList({"defaults.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile preserved(m_dir.filePath(aside.first()));
    ASSERT_TRUE(preserved.open(QIODevice::ReadOnly));
    EXPECT_EQ(preserved.readAll(), QByteArray("{\"a\": 1, broken"));
    defaults->set("b", true);
    EXPECT_EQ(open()->object("b"), QVariant(true));
}

TEST_F(UserDefaultsTest, ANonObjectDocumentCountsAsCorrupt)
{
    writeFile("[1,2,3]");
    EXPECT_TRUE(open()->keys().isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList({"defaults.json.corrupt-*"}, QDir::Files).size(), 1);
}

TEST_F(UserDefaultsTest, EntriesThatAreNoFileToReadAreSetAsideAtOnce)
{
    // Each would hang the start (a FIFO without a writer) or fill the memory (a 2 GB file) if it were read.
    const QString outside = m_dir.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_EQ(::mkfifo(QFile::encodeName(outside + "/pipe").constData(), 0600), 0);
    const auto mode = [](const QString& file) {
        struct stat status {};
        return ::lstat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_mode & S_IFMT : mode_t(0);
    };
    struct Case
    {
        const char* name;
        std::function<void(const QString& file)> place;
    };
    const Case cases[] = {
        {"FIFO", [](const QString& file) { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); }},
        {"2 GB file", [](const QString& file) {
             QFile big(file);
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             ASSERT_TRUE(big.resize(qint64(2) << 30));  // sparse: no disk space used
         }},
        {"just over the limit", [](const QString& file) {
             QFile big(file);
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             big.write("{}");
             ASSERT_TRUE(big.resize(UserDefaultsFileBackend::maximumFileBytes + 1));
         }},
        {"folder", [](const QString& file) { ASSERT_TRUE(QDir().mkpath(file)); }},
        {"link to a FIFO", [&](const QString& file) { ASSERT_TRUE(QFile::link(outside + "/pipe", file)); }},
        {"link to a device", [](const QString& file) { ASSERT_TRUE(QFile::link("/dev/zero", file)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.place(path());
        const mode_t placed = mode(path());
        auto defaults = open();
        EXPECT_TRUE(defaults->keys().isEmpty());
        EXPECT_TRUE(defaults->lastError().contains("moved to")) << defaults->lastError().toStdString();
        const QStringList aside = QDir(m_dir.path()).entryList({"defaults.json.corrupt-*"}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(mode(m_dir.filePath(aside[0])), placed) << "the entry itself is set aside, as it was";

        defaults->set("after", true);
        EXPECT_EQ(mode(path()), mode_t(S_IFREG));
        EXPECT_EQ(open()->object("after"), QVariant(true));
        ASSERT_TRUE(QFile::remove(path()));
        QFileInfo setAside(m_dir.filePath(aside[0]));
        ASSERT_TRUE(setAside.isDir() && !setAside.isSymLink() ? QDir(setAside.filePath()).removeRecursively()
                                                               : QFile::remove(setAside.filePath()));
    }
    EXPECT_EQ(mode(outside + "/pipe"), mode_t(S_IFIFO));
}

TEST_F(UserDefaultsTest, SettingsLinkedElsewhereAreReadThroughAndTheLinkIsReplacedOnWrite)
{
    const QString elsewhere = m_dir.filePath("dotfiles-defaults.json");
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"kept\": true}\n");
    }
    ASSERT_TRUE(QFile::link(elsewhere, path()));
    auto defaults = open();
    EXPECT_EQ(defaults->object("kept"), QVariant(true));
    defaults->set("added", true);
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(open()->object("kept"), QVariant(true));
    EXPECT_EQ(open()->object("added"), QVariant(true));
    QFile original(elsewhere);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), "{\"kept\": true}\n") << "the write never goes through the link";
    EXPECT_EQ(QFile(path()).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsNeverOverwritten)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeFile("{\"keep\": true}");
    QFile::setPermissions(path(), QFileDevice::WriteOwner);
    auto defaults = open();
    defaults->set("x", true);
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(open()->object("keep"), QVariant(true));
}

TEST_F(UserDefaultsTest, TaggedDataObjectsDecodeToData)
{
    writeFile(R"({"d": {"$data": "AAH/"}, "o": {"$data": "AAH/", "other": 1}})");
    auto defaults = open();
    EXPECT_EQ(defaults->object("d"), QVariant(QByteArray("\x00\x01\xff", 3)));
    EXPECT_EQ(defaults->object("o").typeId(), QMetaType::QVariantMap);
}

TEST_F(UserDefaultsTest, AByteOrderMarkIsNotCorruption)
{
    writeFile("\xEF\xBB\xBF{\"rememberLastCaptureSelection\": false}\n");
    auto defaults = open();
    EXPECT_EQ(defaults->object("rememberLastCaptureSelection"), QVariant(false));
    EXPECT_TRUE(defaults->lastError().isEmpty());
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.corrupt-*"}).isEmpty());
}

TEST_F(UserDefaultsTest, TheFileIsReadOnlyWhenAValueIsFirstWanted)
{
    writeFile("not json");
    auto defaults = open();
    // Opening alone reads nothing (a corrupt file would otherwise be moved aside here).
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_FALSE(defaults->object("anything").isValid());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(defaults->lastError().contains("moved to")) << defaults->lastError().toStdString();
}

TEST_F(UserDefaultsTest, AWriteGivesUpOnALockItCannotHaveAndSaysSo)
{
    // A folder where the lock file belongs can never be taken: the write ends with an error instead of waiting.
    ASSERT_TRUE(QDir().mkpath(path() + ".lock"));
    auto defaults = open();
    defaults->set("key", true);
    EXPECT_FALSE(defaults->lastError().isEmpty());
    EXPECT_FALSE(defaults->object("key").isValid());
    EXPECT_FALSE(QFile::exists(path()));

    ASSERT_TRUE(QDir(path() + ".lock").removeRecursively());
    defaults->set("key", true);
    EXPECT_TRUE(defaults->lastError().isEmpty()) << defaults->lastError().toStdString();
    EXPECT_EQ(defaults->object("key"), QVariant(true));
}

// A process killed while it wrote its settings leaves its lock file behind; another process's live lock is its own.
TEST_F(UserDefaultsTest, TheFirstReadRemovesALockWhoseProcessHasEndedAndLeavesALiveOne)
{
    writeFile("{\"key\": true}");
    const QString lockPath = path() + ".lock";
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        QLockFile lock(lockPath);
        const char taken = lock.tryLock(0) ? 1 : 0;
        (void)!::write(ready[1], &taken, 1);
        char go = 0;
        (void)!::read(release[0], &go, 1);
        _exit(0);  // gone without unlocking, as a killed process is
    }
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, 1);
    ASSERT_TRUE(QFile::exists(lockPath));

    {
        auto defaults = open();
        EXPECT_EQ(defaults->object("key"), QVariant(true));
        EXPECT_TRUE(QFile::exists(lockPath)) << "a lock its process still holds stays";
    }

    const char go = 1;
    ASSERT_EQ(::write(release[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    for (int end : {ready[0], ready[1], release[0], release[1]})
        ::close(end);
    ASSERT_TRUE(QFile::exists(lockPath)) << "the ended process left its lock";

    auto defaults = open();
    EXPECT_EQ(defaults->object("key"), QVariant(true));
    EXPECT_FALSE(QFile::exists(lockPath)) << "the first read removes it";
    EXPECT_TRUE(defaults->lastError().isEmpty()) << defaults->lastError().toStdString();
}

// A file damaged while the values are in use (a typo made by hand) costs none of them: they stay in use, the
// damaged copy is set aside and told of once, and the next write puts them back with its own key.
TEST_F(UserDefaultsTest, DamageWhileRunningKeepsTheValuesInUseAndTheNextWriteRestoresThem)
{
    writeFile(R"({"shortcut": "Ctrl+Alt+A", "done": true})");
    auto defaults = open();
    QStringList told;
    defaults->setDamageObserver([&](const QString& copy, bool kept) {
        told << copy + (kept ? QStringLiteral(" kept") : QStringLiteral(" defaults"));
    });
    ASSERT_EQ(defaults->stringForKey("shortcut"), QStringLiteral("Ctrl+Alt+A"));

    writeFile(R"({"shortcut": "Ctrl+Alt+A",, "done": true})");
    defaults->synchronize();
    EXPECT_EQ(defaults->stringForKey("shortcut"), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_TRUE(defaults->boolForKey("done"));
    const QStringList aside = QDir(m_dir.path()).entryList({"defaults.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(told, QStringList{m_dir.filePath(aside.first()) + " kept"});
    EXPECT_FALSE(QFile::exists(path())) << "nothing written before a change";

    defaults->synchronize();  // the file is gone now: still the values in use, and nothing new to tell
    EXPECT_TRUE(defaults->boolForKey("done"));
    EXPECT_EQ(told.size(), 1);

    defaults->set("sound", false);
    auto reread = open();
    EXPECT_EQ(reread->stringForKey("shortcut"), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_TRUE(reread->boolForKey("done"));
    EXPECT_EQ(reread->object("sound"), QVariant(false));
}

// After the damage, a file another writer puts in its place (the command line setting one key, the person's
// repaired copy) holds only what it wrote: it adds to the kept values, and its own values win.
TEST_F(UserDefaultsTest, FilesWrittenElsewhereAfterTheDamageAddToTheKeptValues)
{
    writeFile(R"({"a": 1, "b": 1})");
    auto defaults = open();
    ASSERT_EQ(defaults->integerForKey("a"), 1);
    writeFile("{\"a\": 2,,}");
    defaults->synchronize();
    EXPECT_EQ(defaults->integerForKey("a"), 1);

    open()->set("fromCommandLine", true);
    defaults->synchronize();
    EXPECT_EQ(defaults->integerForKey("a"), 1);
    EXPECT_TRUE(defaults->boolForKey("fromCommandLine"));
    writeFile(R"({"a": 3})");  // the person fixes the typo
    defaults->synchronize();
    EXPECT_EQ(defaults->integerForKey("a"), 3);
    EXPECT_EQ(defaults->integerForKey("b"), 1);

    defaults->set("c", true);
    EXPECT_EQ(open()->keys(), (QStringList{"a", "b", "c", "fromCommandLine"}));
}

TEST_F(UserDefaultsTest, DamageFoundByAWriteKeepsTheValuesInUse)
{
    writeFile(R"({"a": 1})");
    auto defaults = open();
    ASSERT_EQ(defaults->integerForKey("a"), 1);
    writeFile("not json");
    defaults->set("b", true);
    auto reread = open();
    EXPECT_EQ(reread->integerForKey("a"), 1);
    EXPECT_EQ(reread->object("b"), QVariant(true));
    EXPECT_EQ(QDir(m_dir.path()).entryList({"defaults.json.corrupt-*"}, QDir::Files).size(), 1);
}

TEST_F(UserDefaultsTest, DamageFoundAtTheFirstReadIsToldOnceTheObserverComes)
{
    writeFile("{broken");
    auto defaults = open();
    EXPECT_TRUE(defaults->keys().isEmpty());
    QStringList told;
    defaults->setDamageObserver([&](const QString& copy, bool kept) { told << copy << (kept ? "kept" : "defaults"); });
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].contains("defaults.json.corrupt-")) << told[0].toStdString();
    EXPECT_EQ(told[1], QStringLiteral("defaults"));
}

}  // namespace
