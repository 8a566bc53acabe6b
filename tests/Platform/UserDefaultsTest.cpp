#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsFileBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

}  // namespace
