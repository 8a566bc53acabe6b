/*
 * Covers the path of a text from the preferred language tags to the finished string: the tags
 * decide whether Chinese is used, the key is looked up in the table, and numbered places are
 * filled with arguments. Lookup and formatting are first given their language or locale directly.
 * The translating calls instead read a process-wide preference, so a test that uses them sets it
 * beforehand.
 */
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
    // A key without a translation comes back as it is, even when Chinese is asked for.
    EXPECT_EQ(L10n::lookup("A text nobody translated", true), QStringLiteral("A text nobody translated"));
    EXPECT_EQ(L10n::lookup("100% sure", false), QStringLiteral("100% sure"));
}

TEST(L10nTest, TextsFollowTheProcessWideChoice)
{
    L10n::overridePreferredLanguagesForTesting({"zh-Hans"});
    EXPECT_EQ(L10n::tr("OK"), QStringLiteral("好"));
    EXPECT_EQ(L10n::translated(QStringLiteral("Square")), QStringLiteral("正方形"));
    EXPECT_EQ(L10n::tr("Capture failed: %1", {QStringLiteral("x")}), QStringLiteral("截图失败：x"));
    // The same calls now give English, so the choice is read at each call and not kept from the
    // first one.
    L10n::overridePreferredLanguagesForTesting({"en-US"});
    EXPECT_EQ(L10n::tr("OK"), QStringLiteral("OK"));
    EXPECT_EQ(L10n::tr("Capture failed: %1", {QStringLiteral("x")}), QStringLiteral("Capture failed: x"));
}

TEST(L10nTest, FormatsOnceAndNeverRereadsArguments)
{
    const QLocale c = QLocale::c();
    struct Case
    {
        QString format;
        QList<L10n::Argument> arguments;
        QString expected;
    };
    // Inserted text is not scanned again: in "%1: %2 pt" the first argument is itself "%2" and
    // stays so, while the format's own %2 becomes 12. Two digits are read together, so %10 is the
    // tenth argument and not %1 followed by a zero. A number without an argument leaves nothing
    // behind, and %0, %x or a lone % stay literal.
    const std::vector<Case> cases = {
        {"Capture failed: %1", {QStringLiteral("100% %1 %2")}, "Capture failed: 100% %1 %2"},
        {"%1: %2 pt", {QStringLiteral("%2"), qint64(12)}, "%2: 12 pt"},
        {"%1 items, %2% done", {qint64(12345), 2.5}, "12345 items, 2.5% done"},
        {"%2 before %1", {QStringLiteral("a"), QStringLiteral("b")}, "b before a"},
        {"%1%1", {QStringLiteral("ab")}, "abab"},
        {"missing %1", {}, "missing "},
        {"tenth %10, not %0 or %x", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "tenth ten, not %0 or %x"},
        {"trailing %", {}, "trailing %"},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(L10n::format(testCase.format, testCase.arguments, c), testCase.expected) << testCase.format.toStdString();
    EXPECT_EQ(L10n::format("%1", {2.5}, QLocale(QLocale::German)), QStringLiteral("2,5"));
    // Whole numbers get no group separators, though German would write 1.234.567; only the decimal
    // sign follows the locale.
    EXPECT_EQ(L10n::format("%1", {qint64(1234567)}, QLocale(QLocale::German)), QStringLiteral("1234567"));
}

}  // namespace
