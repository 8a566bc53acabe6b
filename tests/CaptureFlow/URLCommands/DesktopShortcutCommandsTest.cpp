#include "App/DesktopShortcutCommands.h"
#include "CaptureFlow/URLCommands/VellumixURLCommand.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Name = GlobalShortcutName;
using Command = VellumixURLCommand;

// The command each shortcut starts, bare (no area, no action), as the application's own shortcut starts it.
Command::Case shortcutCommand(Name name)
{
    switch (name) {
    case Name::captureArea: return Command::CaptureArea{};
    case Name::captureFullScreen: return Command::CaptureFullscreen{};
    case Name::captureAllInOne: return Command::AllInOne{};
    case Name::capturePreviousArea: return Command::CapturePreviousArea{};
    case Name::captureScrolling: return Command::ScrollingCapture{};
    case Name::captureWindow: return Command::CaptureWindow{};
    case Name::recordVideo: return Command::RecordScreen{};
    }
    return Command::OpenHistory{};
}

}  // namespace

// A renamed link word would leave the shortcuts people bound in their desktop running nothing.
TEST(DesktopShortcutCommandsTest, EachLinkStartsWhatItsShortcutStarts)
{
    for (const Name name : GlobalShortcutNames::all()) {
        SCOPED_TRACE(GlobalShortcutNames::rawValue(name).toStdString());
        const std::optional<Command> command = Command::parse(QUrl(DesktopShortcutCommands::link(name)));
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->value, shortcutCommand(name));
    }
    EXPECT_EQ(DesktopShortcutCommands::command(Name::captureArea), QStringLiteral("vellumix 'vellumix://capture-area'"));
}
