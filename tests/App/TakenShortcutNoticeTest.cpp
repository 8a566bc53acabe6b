/*
 * Checks that a shortcut already taken elsewhere on the system is announced once, and that the
 * announcement says enough to act on. Callers ask which taken shortcuts are still unannounced,
 * show the message, then mark them as shown, which stores them in the defaults so that a later
 * notice object leaves them out.
 */
#include "App/TakenShortcutNotice.h"
#include "Platform/UserDefaults.h"
#include "Utilities/L10n.h"

#include <gtest/gtest.h>

namespace {

using Name = GlobalShortcutName;
using Taken = TakenShortcutNotice::Taken;

QKeySequence portable(const char* text)
{
    return QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText);
}

QList<Name> names(const QList<Taken>& taken)
{
    QList<Name> result;
    for (const Taken& each : taken)
        result << each.name;
    return result;
}

TEST(TakenShortcutNoticeTest, EachCombinationIsNamedOnceEvenAcrossLaunches)
{
    const std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    const Taken print{Name::captureFullScreen, portable("Print")};
    const Taken shiftPrint{Name::captureArea, portable("Shift+Print")};
    {
        // The inner scope ends this notice before the next one is made, so only the defaults can
        // carry the memory across.
        TakenShortcutNotice notice(*defaults);
        EXPECT_EQ(names(notice.unannounced({print})), QList<Name>{Name::captureFullScreen});
        notice.markShown({print});
    }
    TakenShortcutNotice nextLaunch(*defaults);
    EXPECT_TRUE(nextLaunch.unannounced({print}).isEmpty()) << "shown once";
    EXPECT_EQ(names(nextLaunch.unannounced({print, shiftPrint})), QList<Name>{Name::captureArea})
        << "another taken key is still named";
    // The name and the key together decide: captureFullScreen=Ctrl+Print isn't the recorded
    // captureFullScreen=Print, so it counts as new.
    EXPECT_EQ(names(nextLaunch.unannounced({{Name::captureFullScreen, portable("Ctrl+Print")}})),
              QList<Name>{Name::captureFullScreen})
        << "a new key for the same capture that is taken as well is named";
    // Print was marked before and is passed again here; the stored list must still hold it once.
    nextLaunch.markShown({print, shiftPrint});
    EXPECT_EQ(defaults->object(TakenShortcutNotice::shownKey).toStringList(),
              (QStringList{"captureFullScreen=Print", "captureArea=Shift+Print"}));
}

TEST(TakenShortcutNoticeTest, TheMessageNamesTheKeysWhatTheyStartAndWhereToChangeThem)
{
    // The checks below look for English wording, so the language can't be left to the machine.
    L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
    const QString one = TakenShortcutNotice::message({{Name::captureFullScreen, portable("Print")}});
    EXPECT_TRUE(one.contains(QStringLiteral("already uses Print")) && one.contains(QStringLiteral("Capture Full Screen")))
        << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral("keyboard shortcut settings"))) << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral("Settings › Shortcuts")) && !one.contains(QStringLiteral("defaults.json")))
        << "points to the pane that changes a key live, not to a file and a restart: " << one.toStdString();

    // With more than one shortcut, each key is paired with its capture in the form key, colon,
    // name.
    const QString two = TakenShortcutNotice::message(
        {{Name::captureFullScreen, portable("Print")}, {Name::captureArea, portable("Shift+Print")}});
    EXPECT_TRUE(two.contains(QStringLiteral("Print: Capture Full Screen")) && two.contains(QStringLiteral("Shift+Print: Capture Area")))
        << two.toStdString();
    EXPECT_TRUE(TakenShortcutNotice::message({}).isEmpty());
}

}  // namespace
