/*
 * Pins down which comma-separated texts become four numbers and which are refused by running
 * tables of inputs through parse, and checks number on its own for surrounding spaces and a
 * comma-decimal locale.
 */
#include "CLI/CLIRectParser.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using Numbers = std::array<double, 4>;

TEST(CLIRectParserTest, AcceptsFourNumbersAfterDroppingEmptyAndNonNumericPieces)
{
    // Dropped pieces do not count, so "1,2,x,3,4" still holds four numbers. 0x10 reads as 16, and
    // 1e-400, too small for a double, becomes 0 instead of being refused.
    const std::vector<std::pair<QString, Numbers>> accepted{
        {"10,20,300,200", {10, 20, 300, 200}},
        {"1,,2, 3 ,4", {1, 2, 3, 4}},
        {"\t1 ,2\t,3,4,", {1, 2, 3, 4}},
        {"1,2,x,3,4", {1, 2, 3, 4}},
        {"+1,-2,1e2,0x10", {1, -2, 100, 16}},
        {"0.5,0.5,10.2,10.2", {0.5, 0.5, 10.2, 10.2}},
        {"1,2,3,1e-400", {1, 2, 3, 0}},
    };
    for (const auto& [text, numbers] : accepted) {
        const auto parsed = CLIRectParser::parse(text);
        ASSERT_TRUE(parsed.has_value()) << text.toStdString();
        EXPECT_EQ(*parsed, numbers) << text.toStdString();
    }
}

TEST(CLIRectParserTest, RefusesAnythingButExactlyFourFiniteNumbers)
{
    for (const QString text : {"1,2,3", "1,2,3,4,5", "", ",,,", "a,b,c,d", "1 2,3,4", "1,2,3,4 5", "1;2;3;4",
                               "nan,0,10,10", "0,0,inf,10", "0,0,10,-infinity", "0,0,1e400,10", "NAN,1,2,3",
                               "++1,2,3,4"}) {
        EXPECT_FALSE(CLIRectParser::parse(text).has_value()) << text.toStdString();
    }
}

TEST(CLIRectParserTest, NumbersIgnoreTheUserLocale)
{
    // setlocale returns storage that a later call may overwrite, so the name is copied into a
    // QByteArray before the locale changes and can still be restored at the end.
    const QByteArray previous = setlocale(LC_NUMERIC, nullptr);
    setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed, a decimal comma
    EXPECT_EQ(CLIRectParser::number("1.5"), 1.5);
    EXPECT_FALSE(CLIRectParser::number(" 1").has_value());
    EXPECT_FALSE(CLIRectParser::number("1 ").has_value());
    setlocale(LC_NUMERIC, previous.constData());
}

}  // namespace
