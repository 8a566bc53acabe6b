// The link grammar: one table of links and the command each must give (or none).
#include "CaptureFlow/URLCommands/URLQueryTable.h"
#include "CaptureFlow/URLCommands/VellumixURLCommand.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using C = VellumixURLCommand;
using CaptureTarget::DisplayID;
using CaptureTarget::UnderCursor;
using CaptureTarget::UrlIndex;

// Wraps one alternative in a command and returns it as an optional, so the expected column of the
// table has the same type as the result of parse and the two compare directly.
std::optional<VellumixURLCommand> is(C::Case value)
{
    // The argument was taken by value, so moving it here spares a second copy of the strings that
    // some alternatives hold.
    return VellumixURLCommand{std::move(value)};
}

// The default display is the one the parser must choose when a link names no usable display, so
// rows such as "display-id=abc" simply leave the last argument out.
VellumixURLRegion region(double x, double y, double width, double height,
                         CaptureTarget::Display display = UnderCursor{})
{
    // Filled by position: four doubles of the same type come first, so a swapped pair would still
    // compile. The link "X=10&Y=20&WIDTH=30&HEIGHT=40" is written region(10, 20, 30, 40).
    return {x, y, width, height, display};
}

// Stands for a link that is no command at all. That differs from a known command whose parameters
// were all unusable: "capture_area" expects nothing, while "capture-area?x=1&y=2&width=3" expects
// a CaptureArea with no region.
const std::optional<VellumixURLCommand> nothing;

// One row of the table: a link and the full command it must give, including the parameters that
// fall back to their defaults.
struct GrammarCase
{
    // Kept as plain UTF-8 text with its percent escapes, so decoding is part of what is tested,
    // and a failure message can print the link exactly as written here.
    const char* url;
    std::optional<VellumixURLCommand> expected;
};

// Names a command in failure messages by the position of its alternative only. Two commands of the
// same kind with different parameters therefore print the same text, and the link in the message
// has to tell them apart.
std::string describe(const std::optional<VellumixURLCommand>& command)
{
    if (!command)
        return "nothing";
    // The index counts from zero in the order in which C::Case lists its alternatives. Reordering
    // them changes these messages but no comparison.
    return "case " + std::to_string(command->value.index());
}

// Holds all four region numbers, so a region is certain. It already has a "?" and no "#", which
// lets a test append further items that start with "&".
constexpr char fullRegion[] = "vellumix://capture-area?x=1&y=2&width=3&height=4";

// An unusable parameter falls back on its own and never turns a known word into nothing. With
// "display-id=4294967296&display=2" the first value is one above the unsigned 32-bit maximum, so
// the display becomes UrlIndex{2}; "display-id=7&display=2" keeps DisplayID{7}. A region is
// dropped whole as soon as one of its numbers fails, yet zero and negative sizes pass through
// unchanged. For the ocr action "linebreaks=no" gives ocr(true), so that flag is the reverse of
// the item, whereas CaptureText stores the item's value as it is.
const GrammarCase grammar[] = {
    // Scheme and word: lower-cased, host or first path piece, nothing else.
    {"VELLUMIX://Capture-Area", is(C::CaptureArea{})},
    {"vellumix:///open-history", is(C::OpenHistory{})},
    {"vellumix://open-history/extra/pieces", is(C::OpenHistory{})},
    {"vellumix:open-history", is(C::OpenHistory{})},
    {"VeLLuMiX:Capture-Window", is(C::CaptureWindow{})},
    {"vellumix://open%2Dhistory", is(C::OpenHistory{})},
    {"vellumix://", nothing},
    {"vellumix://?x=1", nothing},
    {"vellumix:", nothing},
    {"vellumix://capture_area", nothing},
    {"vellumix://capture-areas", nothing},
    {"vellumix://Capture%20Area", nothing},
    {"other://capture-area", nothing},
    {"vellumixx://open-history", nothing},
    {"https://open-history", nothing},
    {"capture-area", nothing},
    {"/open-history", nothing},

    // Every word.
    {"vellumix://all-in-one", is(C::AllInOne{})},
    {"vellumix://capture-previous-area?action=pin", is(C::CapturePreviousArea{CaptureOutputAction::pin()})},
    {"vellumix://record-screen", is(C::RecordScreen{})},
    {"vellumix://open-from-clipboard", is(C::OpenFromClipboard{})},
    {"vellumix://restore-recently-closed", is(C::RestoreRecentlyClosed{})},
    {"vellumix://open-annotate?filepath=/tmp/shot.png", is(C::OpenAnnotate{QStringLiteral("/tmp/shot.png")})},
    {"vellumix://open-annotate", is(C::OpenAnnotate{})},
    {"vellumix://add-quick-access-overlay?FilePath=/Tmp/X.PNG", is(C::AddQuickAccessOverlay{QStringLiteral("/Tmp/X.PNG")})},
    {"vellumix://hide-desktop-icons", is(C::DesktopIcons{DesktopIconAction::hide})},
    {"vellumix://show-desktop-icons", is(C::DesktopIcons{DesktopIconAction::show})},
    {"vellumix://toggle-desktop-icons", is(C::DesktopIcons{DesktopIconAction::toggle})},
    {"vellumix://open-settings?tab=General", is(C::OpenSettings{QStringLiteral("General")})},
    {"vellumix://open-settings", is(C::OpenSettings{})},

    // The query table: names in any case, the last one wins, items without "=" skipped, values decoded only.
    {"vellumix://capture-area?X=10&Y=20&WIDTH=30&HEIGHT=40", is(C::CaptureArea{.region = region(10, 20, 30, 40)})},
    {"vellumix://capture-area?x=1&x=2&y=0&width=5&height=5", is(C::CaptureArea{.region = region(2, 0, 5, 5)})},
    {"vellumix://capture-area?X=1&x=2&y=0&width=5&height=5", is(C::CaptureArea{.region = region(2, 0, 5, 5)})},
    {"vellumix://pin?filepath", is(C::Pin{})},
    {"vellumix://pin?filepath=", is(C::Pin{QString()})},
    {"vellumix://pin?filepath=/tmp/a%20b.png", is(C::Pin{QStringLiteral("/tmp/a b.png")})},
    {"vellumix://pin?filepath=/tmp/a+b.png", is(C::Pin{QStringLiteral("/tmp/a+b.png")})},
    {"vellumix://pin?filepath=/tmp/a=b.png", is(C::Pin{QStringLiteral("/tmp/a=b.png")})},
    {"vellumix://pin?filepath=/tmp/a%26b.png&x=1", is(C::Pin{QStringLiteral("/tmp/a&b.png")})},
    {"vellumix://pin?filepath=/tmp/a%23b.png", is(C::Pin{QStringLiteral("/tmp/a#b.png")})},
    {"vellumix://pin?filepath=/tmp/a#b.png", is(C::Pin{QStringLiteral("/tmp/a")})},
    {"vellumix://pin?filepath=%zz", is(C::Pin{QStringLiteral("%zz")})},
    {"vellumix://pin?%46ILEPATH=/x", is(C::Pin{QStringLiteral("/x")})},
    {"vellumix://pin?filepath=%E6%88%AA%E5%9B%BE.png", is(C::Pin{QStringLiteral("截图.png")})},
    {"vellumix://capture-area?&&=&x", is(C::CaptureArea{})},

    // Rule R: all four numbers or no region.
    {"vellumix://capture-area?x=1&y=2&width=3", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=1e2&y=-5&width=.5&height=+3", is(C::CaptureArea{.region = region(100, -5, 0.5, 3)})},
    {"vellumix://capture-area?x=5.&y=-0&width=1E+1&height=2e-1", is(C::CaptureArea{.region = region(5, 0, 10, 0.2)})},
    {"vellumix://capture-area?x=1&y=1&width=0&height=1&action=copy",
     is(C::CaptureArea{region(1, 1, 0, 1), CaptureOutputAction::copy()})},
    {"vellumix://capture-area?x=-20&y=-20&width=-5&height=-5", is(C::CaptureArea{.region = region(-20, -20, -5, -5)})},
    {"vellumix://capture-area?display=2", is(C::CaptureArea{})},

    // Rule F: finite plain decimals only.
    {"vellumix://capture-area?x=nan&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=inf&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=-infinity&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=1e400&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=1e-400&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=0x10&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=0x1p3&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=%201&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=1%20&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=.&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=1e&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=+-1&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=1,5&y=0&width=1&height=1", is(C::CaptureArea{})},
    {"vellumix://capture-area?x=%D9%A1&y=0&width=1&height=1", is(C::CaptureArea{})},  // an Arabic-Indic one

    // Rule D: "display-id" (unsigned 32-bit), else "display" (signed 64-bit), else under the pointer.
    {"vellumix://capture-area?x=1&y=2&width=3&height=4&display-id=-0", is(C::CaptureArea{.region = region(1, 2, 3, 4, DisplayID{0})})},
    {"vellumix://capture-area?x=1&y=2&width=3&height=4&display-id=4294967296&display=2",
     is(C::CaptureArea{.region = region(1, 2, 3, 4, UrlIndex{2})})},
    {"vellumix://capture-area?x=1&y=2&width=3&height=4&display-id=abc", is(C::CaptureArea{.region = region(1, 2, 3, 4)})},
    {"vellumix://capture-area?x=1&y=2&width=3&height=4&display-id=+7", is(C::CaptureArea{.region = region(1, 2, 3, 4, DisplayID{7})})},
    {"vellumix://capture-area?x=1&y=2&width=3&height=4&display-id=4294967295",
     is(C::CaptureArea{.region = region(1, 2, 3, 4, DisplayID{4294967295u})})},
    {"vellumix://capture-area?x=1&y=2&width=3&height=4&display-id=00042", is(C::CaptureArea{.region = region(1, 2, 3, 4, DisplayID{42})})},
    {"vellumix://capture-area?x=1&y=2&width=3&height=4&display-id=-5&display=3",
     is(C::CaptureArea{.region = region(1, 2, 3, 4, UrlIndex{3})})},
    {"vellumix://capture-area?x=1&y=2&width=3&height=4&display-id=&display=-1",
     is(C::CaptureArea{.region = region(1, 2, 3, 4, UrlIndex{-1})})},
    {"vellumix://capture-fullscreen?display=0", is(C::CaptureFullscreen{.display = UrlIndex{0}})},
    {"vellumix://capture-fullscreen?display-id=7&display=2", is(C::CaptureFullscreen{.display = DisplayID{7}})},
    {"vellumix://capture-fullscreen?display=9223372036854775808", is(C::CaptureFullscreen{UnderCursor{}})},
    {"vellumix://capture-fullscreen?display=-9223372036854775808",
     is(C::CaptureFullscreen{.display = UrlIndex{std::numeric_limits<qint64>::min()}})},
    {"vellumix://capture-fullscreen", is(C::CaptureFullscreen{UnderCursor{}})},

    // Rule I.
    {"vellumix://self-timer?seconds=+3", is(C::SelfTimer{.seconds = 3})},
    {"vellumix://self-timer?seconds=-0", is(C::SelfTimer{.seconds = 0})},
    {"vellumix://self-timer?seconds=9223372036854775807", is(C::SelfTimer{.seconds = std::numeric_limits<qint64>::max()})},
    {"vellumix://self-timer?seconds=9223372036854775808", is(C::SelfTimer{})},
    {"vellumix://self-timer?seconds=3.5", is(C::SelfTimer{})},
    {"vellumix://self-timer?seconds=%203", is(C::SelfTimer{})},
    {"vellumix://self-timer?seconds=", is(C::SelfTimer{})},
    {"vellumix://self-timer?seconds=-", is(C::SelfTimer{})},
    {"vellumix://self-timer?seconds=+-3", is(C::SelfTimer{})},
    {"vellumix://self-timer?x=0&y=0&width=10&height=10&seconds=2&action=save",
     is(C::SelfTimer{region(0, 0, 10, 10), 2, CaptureOutputAction::save()})},

    // Rule A with rule B of "linebreaks".
    {"vellumix://capture-fullscreen?action=OCR&linebreaks=no", is(C::CaptureFullscreen{UnderCursor{}, CaptureOutputAction::ocr(true)})},
    {"vellumix://capture-fullscreen?action=ocr", is(C::CaptureFullscreen{UnderCursor{}, CaptureOutputAction::ocr(false)})},
    {"vellumix://capture-fullscreen?action=ocr&linebreaks=yes", is(C::CaptureFullscreen{UnderCursor{}, CaptureOutputAction::ocr(false)})},
    {"vellumix://capture-fullscreen?action=ocr&linebreaks=maybe", is(C::CaptureFullscreen{UnderCursor{}, CaptureOutputAction::ocr(false)})},
    {"vellumix://capture-window?action=print", is(C::CaptureWindow{})},
    {"vellumix://capture-window?action=SAVE", is(C::CaptureWindow{CaptureOutputAction::save()})},
    {"vellumix://capture-window?action=save%20", is(C::CaptureWindow{})},
    {"vellumix://capture-window?action=annotate", is(C::CaptureWindow{CaptureOutputAction::annotate()})},

    // Rule B.
    {"vellumix://scrolling-capture?autoscroll=YES", is(C::ScrollingCapture{std::nullopt, true})},
    {"vellumix://scrolling-capture?autoscroll=0", is(C::ScrollingCapture{std::nullopt, false})},
    {"vellumix://scrolling-capture?autoscroll=False", is(C::ScrollingCapture{std::nullopt, false})},
    {"vellumix://scrolling-capture?autoscroll=maybe", is(C::ScrollingCapture{})},
    {"vellumix://scrolling-capture?autoscroll=", is(C::ScrollingCapture{})},
    {"vellumix://capture-text?linebreaks=false", is(C::CaptureText{std::nullopt, std::nullopt, false})},
    {"vellumix://capture-text?filepath=/a.png&x=0&y=0&width=2&height=2&linebreaks=1",
     is(C::CaptureText{QStringLiteral("/a.png"), region(0, 0, 2, 2), true})},
};

// Runs each row through the same steps as a real link: text to QUrl, QUrl to command, then a
// comparison of the whole optional. A new word or parameter needs only new rows in the table.
TEST(VellumixURLCommandTest, EachLinkGivesItsCommandOrNothing)
{
    // The loop uses EXPECT and not ASSERT, so one failing row does not hide the results of the
    // rows after it.
    for (const GrammarCase& entry : grammar) {
        // Tolerant mode repairs a stray percent sign instead of making the whole URL invalid. The
        // row with "filepath=%zz" depends on this: it expects the text "%zz" back.
        const QUrl url(QString::fromUtf8(entry.url), QUrl::TolerantMode);
        const std::optional<VellumixURLCommand> parsed = VellumixURLCommand::parse(url);
        // Comparing optionals covers both questions at once: whether there is a command, and
        // whether its kind and parameters match.
        EXPECT_EQ(parsed, entry.expected) << entry.url << ": got " << describe(parsed) << ", expected "
                                          << describe(entry.expected);
    }
}

// Checks the display through direct access to the region, not through the comparison of whole
// commands. The counterpart without region numbers is the table row "capture-area?display=2",
// which expects an empty region.
TEST(VellumixURLCommandTest, ARegionAndItsDisplayItemsStayTogether)
{
    // The same display items with and without a complete region: only a region carries a display.
    const auto withDisplay = VellumixURLCommand::parse(QUrl(QString::fromLatin1(fullRegion) + "&display=2"));
    // Must stop the test on failure, because the next line reads through the optional.
    ASSERT_TRUE(withDisplay);
    // Throws if the link gave another kind of command, which the test framework reports as a
    // failure. The reference points into withDisplay and is valid only as long as that variable
    // lives.
    const auto& area = std::get<C::CaptureArea>(withDisplay->value);
    ASSERT_TRUE(area.region);
    // The wrapping gives both sides the same type, so the check covers the kind of display
    // reference as well as the number 2.
    EXPECT_EQ(area.region->display, CaptureTarget::Display(UrlIndex{2}));
}

// Calls the three number readers directly with values at the edges of their ranges. A value is
// either read to its last character or refused with an empty optional; there is no clamping and no
// partial result.
TEST(VellumixURLCommandTest, NumberRulesReadWholeValuesOnly)
{
    // The lowest 64-bit value has no positive counterpart, so reading the digits as a signed
    // number first and negating afterwards would lose it.
    EXPECT_EQ(URLQueryTable::parseInteger(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
    // One below the minimum must give no value, not wrap round to a large positive number.
    EXPECT_EQ(URLQueryTable::parseInteger(QStringLiteral("-9223372036854775809")), std::nullopt);
    // Leading digits are not enough: the trailing letter rejects the text instead of giving 12.
    EXPECT_EQ(URLQueryTable::parseInteger(QStringLiteral("12a")), std::nullopt);
    // The largest finite double is still accepted, and exactly, since the same decimal text stands
    // on both sides.
    EXPECT_EQ(URLQueryTable::parseNumber(QStringLiteral("1.7976931348623157e308")), 1.7976931348623157e308);
    // Just above the largest double, so conversion would overflow to infinity, which is not a
    // finite number.
    EXPECT_EQ(URLQueryTable::parseNumber(QStringLiteral("1.8e308")), std::nullopt);
    // Common conversion functions accept this word in any letter case, so the reader has to refuse
    // it itself.
    EXPECT_EQ(URLQueryTable::parseNumber(QStringLiteral("NaN")), std::nullopt);
    // A minus sign is allowed as long as the value is zero, however many zeros are written.
    EXPECT_EQ(URLQueryTable::parseDisplayID(QStringLiteral("-000")), 0u);
    // The leading zero does not hide that this is minus one, which an unsigned ID cannot hold.
    EXPECT_EQ(URLQueryTable::parseDisplayID(QStringLiteral("-01")), std::nullopt);
    // A sign without digits is not a number.
    EXPECT_EQ(URLQueryTable::parseDisplayID(QStringLiteral("+")), std::nullopt);
    // This is 2 to the power of 64. Arithmetic that wrapped at 64 bits would turn it into 0, which
    // is a valid ID, so overflow has to be noticed while reading.
    EXPECT_EQ(URLQueryTable::parseDisplayID(QStringLiteral("18446744073709551616")), std::nullopt);
}

}  // namespace
