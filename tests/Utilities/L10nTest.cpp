#include "Utilities/L10n.h"

#include <gtest/gtest.h>

namespace {

TEST(L10nTest, ChineseIsPreferredWhenAnyTagStartsWithZh)
{
    EXPECT_TRUE(L10n::prefersChinese({"en-US", "zh-Hant-TW"}));
    EXPECT_TRUE(L10n::prefersChinese({"zh-Hans-CN"}));
    EXPECT_FALSE(L10n::prefersChinese({"en-GB"}));
    EXPECT_FALSE(L10n::prefersChinese({"ZH-CN"}));  // case-sensitive
    EXPECT_FALSE(L10n::prefersChinese({}));
}

TEST(L10nTest, LooksUpTheCompiledInTableAndFallsBackToTheKey)
{
    EXPECT_EQ(L10n::lookup("Cancel", true), QStringLiteral("取消"));
    EXPECT_EQ(L10n::lookup("Cancel", false), QStringLiteral("Cancel"));
    EXPECT_EQ(L10n::lookup("A text nobody translated", true), QStringLiteral("A text nobody translated"));
    EXPECT_EQ(L10n::lookup("100% sure", false), QStringLiteral("100% sure"));
}

TEST(L10nTest, StringFollowsTheProcessWideChoice)
{
    L10n::overridePreferredLanguagesForTesting({"zh-Hans"});
    EXPECT_EQ(L10n::string("OK"), QStringLiteral("好"));
    L10n::overridePreferredLanguagesForTesting({"en-US"});
    EXPECT_EQ(L10n::string("OK"), QStringLiteral("OK"));
}

TEST(L10nTest, FormatsOnceAndNeverRereadsArguments)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(L10n::format("Capture failed: %@", {QStringLiteral("100% %@ %d")}, c), QStringLiteral("Capture failed: 100% %@ %d"));
    EXPECT_EQ(L10n::format("%@: %d pt", {QStringLiteral("Size"), qint64(12)}, c), QStringLiteral("Size: 12 pt"));
    EXPECT_EQ(L10n::format("%ld items, %.1f%%", {qint64(12345), 2.26}, c), QStringLiteral("12345 items, 2.3%"));
    EXPECT_EQ(L10n::format("%2$@ before %1$@", {QStringLiteral("a"), QStringLiteral("b")}, c), QStringLiteral("b before a"));
    EXPECT_EQ(L10n::format("missing %@", {}, c), QStringLiteral("missing "));
    EXPECT_EQ(L10n::format("%.1f", {2.5}, QLocale(QLocale::German)), QStringLiteral("2,5"));
}

}  // namespace
