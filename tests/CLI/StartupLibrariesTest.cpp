/*
 * Runs vellumix with the dynamic loader's tracing on and judges from the trace which shared
 * objects a command pulled in. The tests go through one helper that sets up the environment and
 * returns the run's standard error, where the loader writes its trace by default. Those that
 * forbid libraries first require a name that must be present, because an empty trace would satisfy
 * every check for absence.
 */
#include "support/ProcessRunner.h"
#include "support/TextImages.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What the dynamic loader reports (LD_DEBUG=`topic`) for one run of vellumix without a display, started in
// `workingFolder` (this process's when empty).
QString loaderReport(const QString& topic, const QStringList& arguments, const QString& workingFolder = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    // Folders in this variable are searched ahead of the system's defaults, so a relative entry
    // inherited from the caller could make the working-folder test fail.
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("LD_DEBUG"), topic);
    const ProcessResult result = ProcessRunner::runVellumix(arguments, environment, {}, workingFolder);
    // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
    // value; the report is returned even after a failed run.
    EXPECT_EQ(result.exitCode, 0) << result.err().toStdString();
    return result.err();
}

// The shared objects the dynamic loader opened for one run of vellumix.
QString loadedLibraries(const QStringList& arguments)
{
    return loaderReport(QStringLiteral("files"), arguments);
}

TEST(StartupLibrariesTest, HelpLoadsNoTextRecognitionOrMediaLibraries)
{
    const QString loaded = loadedLibraries({QStringLiteral("help")});
    ASSERT_TRUE(loaded.contains(QStringLiteral("file=libQt6Core"))) << "LD_DEBUG gave no list";
    // These are bare name beginnings matched anywhere in the trace, so "libavcodec" also catches a
    // file such as libavcodec.so.60.
    for (const char* library : {"libvx_tesseract", "libtesseract", "libleptonica", "liblept", "libcurl",
                                "libavcodec", "libavformat", "libQt6Network", "libvx_network"})
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << "help loads " << library;
}

TEST(StartupLibrariesTest, VersionIsAnsweredWithoutLoadingTheProgram)
{
    const QString loaded = loadedLibraries({QStringLiteral("version")});
    // The C library serves as the control here because Qt is among the names that must be absent.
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
    // Two separate checks: "libvx_tesseract.so" does not contain "libtesseract", so the module
    // alone cannot satisfy the second.
    EXPECT_TRUE(loaded.contains(QStringLiteral("libvx_tesseract.so")));
    EXPECT_TRUE(loaded.contains(QStringLiteral("libtesseract")));
}

// A library file in the folder a command is started from must never be loaded in place of ours or the system's.
TEST(StartupLibrariesTest, LibrariesAreNeverLookedForInTheWorkingFolder)
{
    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("text.png"));
    ASSERT_TRUE(TextImages::render({QStringLiteral("Run paths")}).save(image, "PNG"));
    // The "libs" topic reports each path tried, including failed tries, so a lookup in the working
    // folder shows even though no library lies there.
    const QString searched =
        loaderReport(QStringLiteral("libs"), {QStringLiteral("capture-text"), QStringLiteral("--in"), image}, folder.path());
    ASSERT_TRUE(searched.contains(QStringLiteral("libvx_tesseract.so"))) << "LD_DEBUG gave no search";
    // Matches a tried path that does not start with a slash: "trying file=/usr/lib/libx.so" is
    // passed over, while "trying file=libx.so" matches and captures "libx.so" for the message.
    static const QRegularExpression relativeTry(QStringLiteral("trying file=(?!/)(\\S+)"));
    const QRegularExpressionMatch relative = relativeTry.match(searched);
    EXPECT_FALSE(relative.hasMatch()) << "looked for " << relative.captured(1).toStdString()
                                      << " relative to the working folder";
}

}  // namespace
