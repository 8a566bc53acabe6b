/*
 * Checks how the desktop is recognised, how its icons are hidden and shown through command-line
 * tools, and how its own screenshot keys are read and its keyboard settings opened. The fake
 * runner takes the place of the tools: answers maps a full command line to its result, installed
 * names the programs that can start, and ran and started record what was asked for. The tests
 * compare exact command lines, so a change in argument order breaks them. A setting that cannot be
 * read counts as on: icons as shown, screenshot keys as active.
 */
#include "App/DesktopIconController.h"
#include "App/SystemScreenshotShortcuts.h"
#include "support/FakeCommandRunner.h"

#include <gtest/gtest.h>

namespace {

using Result = CommandRunner::Result;

// The value can be a list separated by colons, so "ubuntu:GNOME" must be recognised by one of its
// entries. A name such as openbox gives unknown instead of a guess.
TEST(DesktopSessionTest, NamesFromXdgCurrentDesktop)
{
    const struct
    {
        const char* value;
        DesktopSession desktop;
    } cases[] = {
        {"GNOME", DesktopSession::gnome},     {"ubuntu:GNOME", DesktopSession::gnome},
        {"XFCE", DesktopSession::xfce},       {"MATE", DesktopSession::mate},
        {"X-Cinnamon", DesktopSession::cinnamon}, {"KDE", DesktopSession::kde},
        {"", DesktopSession::unknown},        {"openbox", DesktopSession::unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopSessions::fromCurrentDesktop(c.value), c.desktop) << c.value;
}

// What each desktop runs for hide, show and toggle, starting from icons shown.
TEST(DesktopIconControllerTest, EachDesktopChangesItsOwnLiveSetting)
{
    // read is the query and shownAnswer its output while icons are visible; hide and show are the
    // commands that must follow. The Xfce row writes a number, not a boolean: 0 hides, and showing
    // puts back the 1 that was read, not the 2 used when no style has been seen.
    const struct
    {
        DesktopSession desktop;
        QString read;
        QString shownAnswer;
        QString hide;
        QString show;
    } cases[] = {
        {DesktopSession::gnome, "gnome-extensions info ding@rastersoft.com", "ding@rastersoft.com\n  State: ENABLED",
         "gnome-extensions disable ding@rastersoft.com", "gnome-extensions enable ding@rastersoft.com"},
        {DesktopSession::mate, "gsettings get org.mate.background show-desktop-icons", "true",
         "gsettings set org.mate.background show-desktop-icons false",
         "gsettings set org.mate.background show-desktop-icons true"},
        {DesktopSession::cinnamon, "gsettings get org.nemo.desktop show-desktop-icons", "true",
         "gsettings set org.nemo.desktop show-desktop-icons false",
         "gsettings set org.nemo.desktop show-desktop-icons true"},
        {DesktopSession::xfce, "xfconf-query -c xfce4-desktop -p /desktop-icons/style", "1",
         "xfconf-query -c xfce4-desktop -p /desktop-icons/style --create --type int --set 0",
         // the style seen before hiding comes back
         "xfconf-query -c xfce4-desktop -p /desktop-icons/style --create --type int --set 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.desktop));
        FakeCommandRunner commands;
        // This answer is fixed and goes on saying shown even after a hide. So apply(show) below
        // must send its command although the icons are still reported as visible.
        commands.answers.insert(c.read, Result{true, 0, c.shownAnswer});
        commands.answers.insert(c.hide, Result{true, 0, {}});
        commands.answers.insert(c.show, Result{true, 0, {}});
        DesktopIconController controller(commands, c.desktop);
        EXPECT_TRUE(controller.iconsVisible());

        EXPECT_TRUE(controller.apply(DesktopIconAction::toggle));  // shown, so it hides
        EXPECT_EQ(commands.ran.last(), c.hide);
        EXPECT_TRUE(controller.apply(DesktopIconAction::show));
        EXPECT_EQ(commands.ran.last(), c.show);
        EXPECT_TRUE(controller.apply(DesktopIconAction::hide));
        EXPECT_EQ(commands.ran.last(), c.hide);
        for (const QString& line : commands.ran)
            EXPECT_FALSE(line.contains("kill")) << "nothing is ever ended";
    }
}

TEST(DesktopIconControllerTest, UnknownOrUnreadableCountsAsShown)
{
    FakeCommandRunner commands;
    DesktopIconController unknown(commands, DesktopSession::unknown);
    EXPECT_TRUE(unknown.iconsVisible());
    EXPECT_FALSE(unknown.apply(DesktopIconAction::hide)) << "no setting to change";
    EXPECT_TRUE(commands.ran.isEmpty());

    // A desktop whose tool is missing or answers nonsense: toggling hides, as from the shown state.
    DesktopIconController mate(commands, DesktopSession::mate);
    // "maybe" is neither true nor false, so the icons count as shown and toggle picks hide, which
    // writes false. That command has no entry in answers, so apply() reports failure although the
    // command was sent.
    commands.answers.insert("gsettings get org.mate.background show-desktop-icons", Result{true, 0, "maybe"});
    EXPECT_TRUE(mate.iconsVisible());
    EXPECT_FALSE(mate.apply(DesktopIconAction::toggle)) << "the set command is not answered: a failure";
    EXPECT_EQ(commands.ran.last(), "gsettings set org.mate.background show-desktop-icons false");

    FakeCommandRunner xfce;
    // Style 0 means hidden, so toggle shows. The one set command with an answer writes 2, so a
    // true result proves that 2 was chosen.
    xfce.answers.insert("xfconf-query -c xfce4-desktop -p /desktop-icons/style", Result{true, 0, "0"});
    xfce.answers.insert("xfconf-query -c xfce4-desktop -p /desktop-icons/style --create --type int --set 2",
                        Result{true, 0, {}});
    DesktopIconController hiddenXfce(xfce, DesktopSession::xfce);
    EXPECT_FALSE(hiddenXfce.iconsVisible());
    EXPECT_TRUE(hiddenXfce.apply(DesktopIconAction::toggle)) << "file icons when no earlier style was seen";
}

TEST(SystemScreenshotShortcutsTest, OpensThisDesktopsKeyboardSettingsFirstThenAnyThatStarts)
{
    FakeCommandRunner commands;
    // Names stand here without arguments, while started records the whole line. Both tools could
    // start, so a single entry below shows that the desktop's own one is tried first and ends the
    // search.
    commands.installed = {"xfce4-keyboard-settings", "cinnamon-settings"};
    SystemScreenshotShortcuts cinnamon(commands, DesktopSession::cinnamon);
    EXPECT_TRUE(cinnamon.openSettings());
    EXPECT_EQ(commands.started, QStringList{"cinnamon-settings keyboard"});

    commands.started.clear();
    SystemScreenshotShortcuts gnome(commands, DesktopSession::gnome);
    EXPECT_TRUE(gnome.openSettings());
    // The failed first attempt is recorded too: the desktop's own program is not installed, so the
    // search goes on until one starts. cinnamon-settings could start as well but is not tried
    // after that success.
    EXPECT_EQ(commands.started, (QStringList{"gnome-control-center keyboard", "xfce4-keyboard-settings"}));

    commands.installed.clear();
    commands.started.clear();
    SystemScreenshotShortcuts unknown(commands, DesktopSession::unknown);
    EXPECT_FALSE(unknown.openSettings());
    EXPECT_EQ(commands.started.size(), 5) << "every known program was tried";
}

TEST(SystemScreenshotShortcutsTest, KnowsTheKeyboardSettingsOnlyOfTheDesktopsItHasAProgramFor)
{
    // Nothing is set up as installed here: the answer depends on the desktop, not on whether its
    // program can start.
    FakeCommandRunner commands;
    for (const DesktopSession desktop : {DesktopSession::gnome, DesktopSession::xfce, DesktopSession::kde,
                                         DesktopSession::mate, DesktopSession::cinnamon})
        EXPECT_TRUE(SystemScreenshotShortcuts(commands, desktop).knowsSettings()) << int(desktop);
    EXPECT_FALSE(SystemScreenshotShortcuts(commands, DesktopSession::unknown).knowsSettings())
        << "a plain window manager such as openbox";
}

TEST(SystemScreenshotShortcutsTest, OffOnlyWhenEveryKeyIsKnownToBeOff)
{
    const QString gnome = "gsettings get org.gnome.shell.keybindings ";
    const QString xfce = "xfconf-query -c xfce4-keyboard-shortcuts -l -v";
    // expected is false just when the keys are proved to be cleared. GNOME has three of them, and
    // both "@as []" and "[]" count as empty; one binding among the three gives true. An empty
    // answers table means a failed read and gives true as well. For Xfce the listing is searched
    // for the screenshot program, so another command such as xfrun4 does not count.
    const struct
    {
        const char* name;
        DesktopSession desktop;
        QHash<QString, Result> answers;
        bool expected;
    } cases[] = {
        {"gnome all cleared", DesktopSession::gnome,
         {{gnome + "show-screenshot-ui", {true, 0, "@as []"}}, {gnome + "screenshot", {true, 0, "[]"}},
          {gnome + "screenshot-window", {true, 0, "@as []"}}},
         false},
        {"gnome one bound", DesktopSession::gnome,
         {{gnome + "show-screenshot-ui", {true, 0, "@as []"}}, {gnome + "screenshot", {true, 0, "['<Shift>Print']"}},
          {gnome + "screenshot-window", {true, 0, "@as []"}}},
         true},
        {"gnome schema missing", DesktopSession::gnome, {}, true},
        {"xfce without screenshooter", DesktopSession::xfce, {{xfce, {true, 0, "/commands/custom/<Alt>F2 xfrun4"}}},
         false},
        {"xfce with screenshooter", DesktopSession::xfce,
         {{xfce, {true, 0, "/commands/custom/Print xfce4-screenshooter -f"}}}, true},
        {"mate cleared", DesktopSession::mate,
         {{"gsettings get org.mate.SettingsDaemon.plugins.media-keys screenshot", {true, 0, "''"}}}, false},
        {"cinnamon bound", DesktopSession::cinnamon,
         {{"gsettings get org.cinnamon.desktop.keybindings.media-keys screenshot", {true, 0, "['Print']"}}}, true},
        {"kde", DesktopSession::kde, {}, true},
        {"unknown", DesktopSession::unknown, {}, true},
    };
    for (const auto& c : cases) {
        FakeCommandRunner commands;
        commands.answers = c.answers;
        EXPECT_EQ(SystemScreenshotShortcuts(commands, c.desktop).anyEnabled(), c.expected) << c.name;
    }
}

}  // namespace
