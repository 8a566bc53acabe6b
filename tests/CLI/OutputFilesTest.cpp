// What a command does with the file named by --out when it is not a plain new file: a FIFO or device, a link,
// a folder path, an existing empty file; with and without VELLUMIX_SANDBOX_ROOT. (Links planted between the
// check and the write are covered by SafeFileAccessTest through its seam.)

#include "support/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs `annotate` as a child process on a small white picture and checks what it reports and what
// it leaves on disk for unusual output targets. SetUp writes in.png into a fresh folder and builds
// an environment without display or sandbox settings; annotateTo passes an empty shape list and
// uses that folder as the working one. Tests that cover both modes loop over m_environment and
// sandboxed(), which alters only a copy. The failed-write test starts bash instead, because the
// size limit must already be in force when the command begins.
class OutputFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QImage input(40, 30, QImage::Format_RGB32);
        input.fill(Qt::white);
        ASSERT_TRUE(input.save(path("in.png")));
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VELLUMIX_SANDBOX_ROOT"})
            m_environment.remove(QString::fromLatin1(name));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    ProcessResult annotateTo(const QString& out, const QProcessEnvironment& environment) const
    {
        return ProcessRunner::runVellumix({"annotate", "--in", path("in.png"), "--out", out}, environment,
                                          R"({"shapes":[]})", m_dir.path());
    }

    static QString errorOf(const ProcessResult& result)
    {
        // Text that is no JSON object yields an empty string, so another kind of failure shows up
        // as a mismatch in the caller's comparison.
        return QJsonDocument::fromJson(result.standardError).object().value(QStringLiteral("error")).toString();
    }

    QProcessEnvironment sandboxed() const
    {
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("VELLUMIX_SANDBOX_ROOT"), m_dir.path());
        return environment;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

TEST_F(OutputFilesTest, RefusesTargetsThatAreNotRegularFiles)
{
    const QString fifo = path("pipe.png");
    // Nothing opens the reading end, so an ordinary open for writing would block until a reader
    // came; the command has to recognise the FIFO by its type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QProcessEnvironment& environment : {m_environment, sandboxed()}) {
        const ProcessResult result = annotateTo(fifo, environment);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(errorOf(result), QStringLiteral("--out \"%1\" exists and is not a regular file").arg(fifo));
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
    }
    // Tried without a sandbox only, as /dev/null lies outside m_dir, the sandbox root.
    const ProcessResult device = annotateTo(QStringLiteral("/dev/null"), m_environment);
    EXPECT_EQ(device.exitCode, 1);
    EXPECT_EQ(errorOf(device), QStringLiteral("--out \"/dev/null\" exists and is not a regular file"));
    struct stat status {};
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST_F(OutputFilesTest, RefusesAFolderPathInBothModes)
{
    for (const QProcessEnvironment& environment : {m_environment, sandboxed()}) {
        const ProcessResult result = annotateTo(path("made/dir/"), environment);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(errorOf(result), QStringLiteral("--out \"%1\" names a folder, not a file").arg(path("made/dir/")));
        // The refusal must come before missing parents are made. The trailing slash alone marks
        // the path as a folder, since neither made nor made/dir exists.
        EXPECT_FALSE(QFile::exists(path("made")));
    }
}

TEST_F(OutputFilesTest, ReplacesALinkAtTheTargetAndNeverWritesThroughIt)
{
    QFile precious(path("precious.txt"));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    ASSERT_EQ(::symlink(QFile::encodeName(path("precious.txt")).constData(), QFile::encodeName(path("out.png")).constData()), 0);
    const ProcessResult result = annotateTo(path("out.png"), m_environment);
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo(path("out.png")).isSymLink());
    EXPECT_EQ(QImage(path("out.png")).size(), QSize(40, 30));
}

TEST_F(OutputFilesTest, AFailedWriteLeavesTheUsersEmptyFileAndNoTraces)
{
    // The write fails for want of space (a file size limit of 0, its signal ignored): the empty file the user
    // already had stays, and no temporary file is left beside it.
    QFile(path("keep.png")).open(QIODevice::WriteOnly);
    // bash -c hands the program path to the script as $0. The limit and the ignored signal both
    // survive exec, so writing a file fails with an error instead of killing the process, while
    // in.png can still be read.
    const QString script = QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$0\" annotate --in in.png --out keep.png");
    const ProcessResult result = ProcessRunner::run(QStringLiteral("bash"), {"-c", script, ProcessRunner::vellumixPath()},
                                                    m_environment, R"({"shapes":[]})", m_dir.path());
    EXPECT_EQ(result.exitCode, 1) << result.err().toStdString();
    EXPECT_EQ(errorOf(result), QStringLiteral("Failed to write image"));
    EXPECT_TRUE(QFile::exists(path("keep.png")));
    // Hidden is needed to see names that begin with a dot; entryList sorts by name, which fixes
    // the order expected here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"in.png", "keep.png"}));
}

}  // namespace
