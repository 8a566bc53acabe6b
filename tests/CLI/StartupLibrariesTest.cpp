#include "support/ProcessRunner.h"
#include "support/TextImages.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The shared objects the dynamic loader opened for one run of vellumix (from LD_DEBUG=files).
QString loadedLibraries(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const ProcessResult result = ProcessRunner::runVellumix(arguments, environment);
    EXPECT_EQ(result.exitCode, 0) << result.err().toStdString();
    return result.err();
}

TEST(StartupLibrariesTest, HelpLoadsNoTextRecognitionOrMediaLibraries)
{
    const QString loaded = loadedLibraries({QStringLiteral("help")});
    ASSERT_TRUE(loaded.contains(QStringLiteral("file=libQt6Core"))) << "LD_DEBUG gave no list";
    for (const char* library : {"libvx_tesseract", "libtesseract", "libleptonica", "liblept", "libcurl",
                                "libavcodec", "libavformat", "libQt6Network"})
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << "help loads " << library;
}

TEST(StartupLibrariesTest, VersionIsAnsweredWithoutLoadingTheProgram)
{
    const QString loaded = loadedLibraries({QStringLiteral("version")});
    ASSERT_TRUE(loaded.contains(QStringLiteral("file=libc.so"))) << "LD_DEBUG gave no list";
    for (const char* library : {"libvx_program", "libvx_ui", "libQt6Core"})
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << "version loads " << library;
}

TEST(StartupLibrariesTest, CommandsLoadNoWidgetsNorTheGuiPlatformNorSounds)
{
    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("text.png"));
    ASSERT_TRUE(TextImages::render({QStringLiteral("No widgets")}).save(image, "PNG"));
    const QString loaded = loadedLibraries({QStringLiteral("capture-text"), QStringLiteral("--in"), image});
    ASSERT_TRUE(loaded.contains(QStringLiteral("libvx_commands.so"))) << "LD_DEBUG gave no list";
    for (const char* library : {"libvx_program", "libvx_ui", "libQt6Widgets", "libqoffscreen", "libcanberra"})
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << "capture-text loads " << library;
}

TEST(StartupLibrariesTest, ReadingTextLoadsTheRecognitionModule)
{
    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("text.png"));
    ASSERT_TRUE(TextImages::render({QStringLiteral("Loaded on demand")}).save(image, "PNG"));
    const QString loaded = loadedLibraries({QStringLiteral("capture-text"), QStringLiteral("--in"), image});
    EXPECT_TRUE(loaded.contains(QStringLiteral("libvx_tesseract.so")));
    EXPECT_TRUE(loaded.contains(QStringLiteral("libtesseract")));
}

// A library file in the folder a command is started from must never be loaded in place of ours or the system's.
TEST(StartupLibrariesTest, LibrariesAreNeverLookedForInTheWorkingFolder)
{
    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("text.png"));
    ASSERT_TRUE(TextImages::render({QStringLiteral("Run paths")}).save(image, "PNG"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    const ProcessResult result = ProcessRunner::runVellumix({QStringLiteral("capture-text"), QStringLiteral("--in"), image},
                                                            environment, {}, folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QString searched = result.err();
    ASSERT_TRUE(searched.contains(QStringLiteral("libvx_tesseract.so"))) << "LD_DEBUG gave no search";
    static const QRegularExpression relativeTry(QStringLiteral("trying file=(?!/)(\\S+)"));
    const QRegularExpressionMatch relative = relativeTry.match(searched);
    EXPECT_FALSE(relative.hasMatch()) << "looked for " << relative.captured(1).toStdString()
                                      << " relative to the working folder";
}

}  // namespace
