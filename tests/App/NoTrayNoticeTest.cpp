#include "App/NoTrayNotice.h"
#include "Utilities/L10n.h"

#include <gtest/gtest.h>

// The notice is the only thing on screen of an application without a tray: it must name the ways in that work in
// this session, and no key that does nothing.
TEST(NoTrayNoticeTest, NamesTheShortcutsOnlyWhereTheSessionTakesKeys)
{
    L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
    const QString withKeys = NoTrayNotice::message(QStringLiteral("Print"), QStringLiteral("Shift+Print"), true);
    EXPECT_TRUE(withKeys.contains(QStringLiteral("Print captures the full screen and Shift+Print an area.")))
        << withKeys.toStdString();
    EXPECT_FALSE(withKeys.contains(QStringLiteral("vellumix://"))) << withKeys.toStdString();

    const QString withoutKeys = NoTrayNotice::message(QStringLiteral("Print"), QStringLiteral("Shift+Print"), false);
    EXPECT_FALSE(withoutKeys.contains(QStringLiteral("Print captures"))) << withoutKeys.toStdString();
    EXPECT_TRUE(withoutKeys.contains(QStringLiteral("keyboard settings that runs vellumix 'vellumix://capture-fullscreen' "
                                                    "or vellumix 'vellumix://capture-area'.")))
        << withoutKeys.toStdString();
    EXPECT_TRUE(withoutKeys.contains(QStringLiteral("vellumix help"))) << withoutKeys.toStdString();
}
