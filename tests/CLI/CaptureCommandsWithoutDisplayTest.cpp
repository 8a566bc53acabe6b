// Without any X display, every capture command answers with its JSON error (never a Qt abort) and doctor
// reports screen capture as not granted.

#include "App/AppPreferences.h"
#include "Capture/StoredCaptureSelection.h"
#include "Platform/UserDefaults.h"
#include "support/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class CaptureCommandsWithoutDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "VELLUMIX_SANDBOX_ROOT", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    }

    ProcessResult vellumix(const QStringList& arguments) const
    {
        const ProcessResult result = ProcessRunner::runVellumix(arguments, environment);
        EXPECT_FALSE(result.crashed) << arguments.join(' ').toStdString();
        return result;
    }

    QString errorOf(const QStringList& arguments) const
    {
        const ProcessResult result = vellumix(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty()) << result.out().toStdString();
        EXPECT_EQ(result.standardError.count('\n'), 1) << result.err().toStdString();
        return QJsonDocument::fromJson(result.standardError).object().value("error").toString();
    }

    void storeSelection(const StoredCaptureSelection& selection) const
    {
        const std::unique_ptr<UserDefaults> defaults =
            UserDefaults::atFile(work.path() + QStringLiteral("/config/app.vellumix.Vellumix/defaults.json"));
        AppPreferences(*defaults).setLastCaptureSelection(selection);
    }

    QString out() const { return work.path() + QStringLiteral("/out.png"); }

    QTemporaryDir work;
    QProcessEnvironment environment;
};

TEST_F(CaptureCommandsWithoutDisplayTest, EveryCaptureCommandFailsWithItsJsonError)
{
    // The capture service says why there is nothing to capture.
    EXPECT_TRUE(errorOf({"capture-full", "--out", out()}).startsWith("capture failed: "));
    // Naming a display cannot be the fault when there is no display at all: the error says why there is none.
    const QString noDisplay = QStringLiteral("capture failed: no X display (DISPLAY is not set)");
    EXPECT_EQ(errorOf({"capture-full", "--out", out(), "--display", "0"}), noDisplay);
    EXPECT_EQ(errorOf({"capture-full", "--out", out(), "--display-id", "5"}), noDisplay);
    EXPECT_EQ(errorOf({"capture-region", "--rect", "0,0,10,10", "--out", out()}), noDisplay);
    EXPECT_EQ(errorOf({"capture-scrolling", "--rect", "0,0,10,10", "--out", out()}), noDisplay);
    EXPECT_EQ(errorOf({"capture-previous-region", "--out", out()}),
              QStringLiteral("no previous region: run capture-region (or capture an area in the app) first"));
    EXPECT_TRUE(errorOf({"capture-window", "--app", "x", "--out", out()}).startsWith("capture failed: "));
    EXPECT_TRUE(errorOf({"list-targets"}).startsWith("capture failed: "));
    EXPECT_FALSE(QFile::exists(out()));
}

TEST_F(CaptureCommandsWithoutDisplayTest, PreviousRegionWithoutAnyScreen)
{
    storeSelection(StoredCaptureSelection::Area{10, 20, 30, 40, 77});
    EXPECT_EQ(errorOf({"capture-previous-region", "--out", out()}), QStringLiteral("capture failed: no display is connected"));
    // A remembered full screen is captured by its identifier without checking that it is connected.
    storeSelection(StoredCaptureSelection::Fullscreen{77});
    EXPECT_TRUE(errorOf({"capture-previous-region", "--out", out()}).startsWith("capture failed: "));
}

TEST_F(CaptureCommandsWithoutDisplayTest, SettingsAreReadOnlyByCommandsThatUseThem)
{
    const QString settings = work.path() + QStringLiteral("/config/app.vellumix.Vellumix/defaults.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    // version and help never look at the file (a corrupt one would be moved aside if they read it).
    EXPECT_EQ(vellumix({"version"}).exitCode, 0);
    EXPECT_EQ(vellumix({"help"}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(settings));
    // Unreadable settings are not "nothing captured yet": the error says what happened.
    const QString error = errorOf({"capture-previous-region", "--out", out()});
    EXPECT_TRUE(error.startsWith(QStringLiteral("capture failed: settings file was unreadable"))) << error.toStdString();
}

TEST_F(CaptureCommandsWithoutDisplayTest, DoctorSaysNotGrantedAndExitsOne)
{
    const ProcessResult result = vellumix({"doctor"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.isEmpty()) << result.err().toStdString();
    const QStringList lines = result.out().split('\n');
    ASSERT_EQ(lines.size(), 15) << result.out().toStdString();  // fourteen lines and the final line break
    EXPECT_EQ(lines[0], QStringLiteral("vellumix doctor"));
    EXPECT_EQ(lines[1], QStringLiteral("  screen capture (X11):    NOT readable ✗"));
    EXPECT_EQ(lines[2], QStringLiteral("  synthetic input (XTEST): not available (optional: auto-scroll)"));
    EXPECT_EQ(lines[3], QStringLiteral("  application id:          app.vellumix.Vellumix"));
    EXPECT_EQ(lines[4], QStringLiteral("  binary:                  ") + ProcessRunner::vellumixPath());
    EXPECT_EQ(lines[5], QStringLiteral("  session:                 X11"));
    EXPECT_TRUE(lines[12].startsWith(QStringLiteral("  → capture-* needs an X11 display it can read")));

    // A flag changes nothing but adds the warning.
    const ProcessResult flagged = vellumix({"doctor", "--fix"});
    EXPECT_EQ(flagged.exitCode, 1);
    EXPECT_EQ(flagged.standardOutput, result.standardOutput);
    EXPECT_EQ(flagged.err(), QStringLiteral("{\"warning\":\"ignored flags: --fix\"}\n"));
}

}  // namespace
