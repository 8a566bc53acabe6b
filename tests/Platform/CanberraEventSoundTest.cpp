#include "Platform/CanberraEventSound.h"

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

QStringList* capturedWarnings = nullptr;

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && capturedWarnings)
        capturedWarnings->append(message);
}

}  // namespace

// libcanberra is loaded on the first prepare(), with every function this program calls: whatever the sound
// server does, no warning says the library or one of its functions could not be loaded, and the program goes on.
TEST(CanberraEventSoundTest, AnUnreachableSoundServerLoadsTheLibraryAndPlaysNothing)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/vellumix-test/native");
    ASSERT_TRUE(CanberraEventSound::soundServerAvailable());
    QStringList warnings;
    capturedWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    bool played = true;
    {
        CanberraEventSound sound(QStringLiteral("screen-capture"));
        sound.prepare();
        played = sound.play() || sound.play();
    }
    qInstallMessageHandler(previous);
    capturedWarnings = nullptr;

    EXPECT_FALSE(played);
    for (const QString& warning : warnings)
        EXPECT_FALSE(warning.contains(QStringLiteral("libcanberra"))) << warning.toStdString();
}
