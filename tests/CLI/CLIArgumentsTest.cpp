/*
 * Pins down how command-line words become a command, values and switches, and how typed reads
 * behave on odd input. Words go through parse() into a CLIArguments, whose reads such as string(),
 * int64() and flag() also record which names were used. ignoredFlags() reports the names nobody
 * read, so a test must do its reads before asking for that list or for the warning built from it.
 */
#include "CLI/CLIArguments.h"
#include "CLI/VellumixCLI.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

CLIArguments parse(const QStringList& words)
{
    return CLIArguments(words);
}

struct ValueCase
{
    const char* name;
    QStringList arguments;
    QString flag;
    // No value at all (nullopt) differs from an empty value, which is what --out= gives.
    std::optional<QString> expected;
};

class CLIArgumentsValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CLIArgumentsValueTest, ReadsTheValueOfAFlag)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(parse(c.arguments).string(c.flag), c.expected);
}

// A separate word is taken as the value unless it starts with two dashes, so "-" and "-1" are
// values but --other is not. The joined form takes everything after the first equals sign. The
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Grammar, CLIArgumentsValueTest,
    ::testing::Values(
        ValueCase{"joined", {"capture-full", "--out=/tmp/a.png"}, "out", QStringLiteral("/tmp/a.png")},
        ValueCase{"separate", {"capture-full", "--out", "/tmp/a.png"}, "out", QStringLiteral("/tmp/a.png")},
        ValueCase{"stdinDash", {"annotate", "--shapes", "-"}, "shapes", QStringLiteral("-")},
        ValueCase{"negativeNumber", {"capture-full", "--display", "-1"}, "display", QStringLiteral("-1")},
        ValueCase{"joinedEmpty", {"x", "--out="}, "out", QString()},
        ValueCase{"joinedKeepsFurtherEquals", {"x", "--out=a=b"}, "out", QStringLiteral("a=b")},
        ValueCase{"laterJoinedWins", {"x", "--out=a", "--out=b"}, "out", QStringLiteral("b")},
        ValueCase{"switchHasNoValue", {"x", "--no-auto-scroll"}, "no-auto-scroll", std::nullopt},
        ValueCase{"doubleDashValueOnlyJoined", {"x", "--out", "--other"}, "out", std::nullopt},
        ValueCase{"joinedDoubleDashValue", {"x", "--out=--other"}, "out", QStringLiteral("--other")},
        ValueCase{"absent", {"x"}, "out", std::nullopt}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(CLIArgumentsTest, CommandIsTheFirstWordOrEmpty)
{
    EXPECT_EQ(parse({"capture-full", "--out", "a"}).command, QStringLiteral("capture-full"));
    EXPECT_EQ(parse({}).command, QString());
}

TEST(CLIArgumentsTest, StrictIntegers)
{
    struct Case { const char* text; std::optional<qint64> expected; };
    // The bounds are those of a signed 64-bit integer; one step beyond either is refused, not
    // wrapped or clamped. Digits outside ASCII are refused too.
    const Case cases[] = {
        {"-1", -1}, {"+2", 2}, {"2", 2}, {"2x", std::nullopt}, {" 2", std::nullopt}, {"2 ", std::nullopt},
        {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {"1.0", std::nullopt},
        {"9223372036854775807", Q_INT64_C(9223372036854775807)},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
        {"0x10", std::nullopt}, {"٣", std::nullopt},
    };
    for (const Case& c : cases) {
        // The joined form carries awkward texts unchanged: an empty one becomes --n=, and " 2"
        // keeps its space.
        const CLIArguments arguments = parse({"x", QStringLiteral("--n=%1").arg(QString::fromUtf8(c.text))});
        EXPECT_EQ(arguments.int64(QStringLiteral("n")), c.expected) << c.text;
        EXPECT_TRUE(arguments.ignoredFlags().isEmpty()) << "a malformed value still counts as read: " << c.text;
    }
}

TEST(CLIArgumentsTest, BooleanFlags)
{
    struct Case { QStringList arguments; bool expected; };
    // A switch followed by a plain word takes that word as its value. The values false, 0 and no
    // turn it off in any letter case; other text leaves it on.
    const Case cases[] = {
        {{"x", "--no-auto-scroll"}, true},
        {{"x", "--no-auto-scroll", "yes"}, true},
        {{"x", "--no-auto-scroll", "FALSE"}, false},
        {{"x", "--no-auto-scroll", "0"}, false},
        {{"x", "--no-auto-scroll", "No"}, false},
        {{"x", "--no-auto-scroll=anything"}, true},
        {{"x"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.arguments).flag(QStringLiteral("no-auto-scroll")), c.expected) << c.arguments.join(' ').toStdString();
}

TEST(CLIArgumentsTest, PositionalAndSingleDashWordsAreIgnoredSilently)
{
    const CLIArguments arguments = parse({"version", "word", "-h", "-x"});
    EXPECT_TRUE(arguments.values.isEmpty());
    EXPECT_TRUE(arguments.switches.isEmpty());
    EXPECT_EQ(VellumixCLI::ignoredFlagsWarning(arguments), std::nullopt);
}

TEST(CLIArgumentsTest, IgnoredFlagsAreSortedUniqueAndExcludeReadOnes)
{
    // Here zeta has two values, and alpha is a switch first, because --out follows it, and then a
    // value. Each must still be listed once.
    const CLIArguments arguments = parse({"x", "--zeta", "1", "--alpha", "--out", "a", "--zeta=2", "--alpha=3"});
    // The result is dropped on purpose: the read itself takes out off the ignored list.
    arguments.string(QStringLiteral("out"));
    EXPECT_EQ(arguments.ignoredFlags(), (QStringList{"alpha", "zeta"}));
    EXPECT_EQ(VellumixCLI::ignoredFlagsWarning(arguments), QStringLiteral(R"({"warning":"ignored flags: --alpha, --zeta"})"));
}

TEST(CLIArgumentsTest, CopiesShareTheConsumptionRecordButNotEquality)
{
    const CLIArguments original = parse({"x", "--a", "1"});
    const CLIArguments copy = original;  // NOLINT: the copy is the point
    // Reading through the copy marks the flag as read for the original too, so a copy can be
    // passed on without causing false warnings.
    copy.string(QStringLiteral("a"));
    EXPECT_TRUE(original.ignoredFlags().isEmpty());
    // The original has been read from and the fresh object has not, yet they are equal: only the
    // parsed words count.
    EXPECT_EQ(original, parse({"x", "--a", "1"}));
    EXPECT_NE(original, parse({"x", "--a", "2"}));
}

TEST(CLIArgumentsTest, ANameMayBeBothValueAndSwitch)
{
    // The first --a is followed by a word with two dashes and becomes a switch; the second takes
    // v. Neither replaces the other.
    const CLIArguments arguments = parse({"x", "--a", "--a", "v"});
    EXPECT_TRUE(arguments.switches.contains(QStringLiteral("a")));
    EXPECT_EQ(arguments.string(QStringLiteral("a")), QStringLiteral("v"));
}

}  // namespace
