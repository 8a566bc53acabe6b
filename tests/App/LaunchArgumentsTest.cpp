/*
 * Checks two kinds of start-up input: the pid text by which one instance claims the place of
 * another, and the command-line arguments that may carry links. Both are read strictly, and what
 * does not fit is ignored, not reported as an error. An unreadable pid ends no instance, and an
 * argument that is no link is left out of the list.
 */
#include "App/InstanceClaim.h"
#include "App/LaunchArguments.h"

#include <gtest/gtest.h>

namespace {

TEST(InstanceClaimTest, PidParserAcceptsOnlySigned32BitDecimalText)
{
    struct Case
    {
        QVariant value;
        std::optional<qint32> expected;
    };
    // The upper limit is tested on both sides: 2147483647 still fits, while 2147483648 gives no
    // value instead of wrapping to a negative pid.
    const Case cases[] = {
        {"123", 123},
        {"+123", 123},
        {"-7", -7},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<qint32>::min()},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1.0", std::nullopt},
        {"٣", std::nullopt},  // a digit of another script
        {123, std::nullopt},   // a number instead of text
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // An invalid variant marks the row for a missing key, so that row passes a map without
        // pid.
        const QVariantMap info = c.value.isValid() ? QVariantMap{{"pid", c.value}} : QVariantMap{{"other", "1"}};
        EXPECT_EQ(InstanceClaim::parsePid(info), c.expected);
    }
}

TEST(InstanceClaimTest, OnlyAnotherPidEndsTheInstance)
{
    EXPECT_FALSE(InstanceClaim::endsInstance(InstanceClaim::make(4242), 4242)) << "an instance ignores its own claim";
    EXPECT_TRUE(InstanceClaim::endsInstance(InstanceClaim::make(4243), 4242));
    EXPECT_TRUE(InstanceClaim::endsInstance({{"pid", "+4243"}}, 4242));
    EXPECT_FALSE(InstanceClaim::endsInstance({{"pid", "x"}}, 4242));
    EXPECT_FALSE(InstanceClaim::endsInstance({}, 4242));
}

TEST(LaunchArgumentsTest, LinksAreCollectedAndALoneOwnLinkIsDelivered)
{
    struct Case
    {
        QStringList arguments;
        QStringList urls;
        bool deliversLinkOnly;
    };
    // deliversLinkOnly needs a single argument with the application's own scheme, in either letter
    // case; the text is kept as typed. Another scheme, a second link or an option beside it gives
    // false, though the links are still collected. "1abc:x" is no link because a scheme cannot
    // start with a digit.
    const Case cases[] = {
        {{}, {}, false},
        {{"vellumix://capture-area"}, {"vellumix://capture-area"}, true},
        {{"VELLUMIX:open-history"}, {"VELLUMIX:open-history"}, true},
        {{"other://x"}, {"other://x"}, false},
        {{"vellumix://a", "vellumix://b"}, {"vellumix://a", "vellumix://b"}, false},
        {{"--verbose", "vellumix://a"}, {"vellumix://a"}, false},
        {{"captur-area"}, {}, false},  // a misspelled command word just starts the application
        {{"/tmp/x.png"}, {}, false},
        {{"1abc:x"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const LaunchArguments launch = LaunchArguments::parse(c.arguments);
        EXPECT_EQ(launch.urls, c.urls);
        EXPECT_EQ(launch.deliversLinkOnly, c.deliversLinkOnly);
    }
}

}  // namespace
