/*
 * Covers both directions of the exchange with the screenshot tool. parse() turns its command line
 * into a Request or a Refusal, areaLine() writes the area that was taken as a line of output, and
 * reportedArea() finds that line again among the rest. The line has to read back as the
 * StoredCaptureSelection that matches the capture, measured from its screen's corner.
 */
#include "Capture/SystemTool/ScreenCaptureToolArguments.h"

#include <gtest/gtest.h>

using namespace ScreenCaptureToolArguments;

TEST(ScreenCaptureToolArguments, AcceptsTheAreaAndWindowFormsInAnyFlagOrder)
{
    struct Case
    {
        QStringList arguments;
        Request expected;
    };
    // Flags may stand alone, be joined as in -isx, or be repeated. -x is optional and leaves no
    // trace in the Request, -R selects the raw format, and -W sets the last field. Cases that
    // leave out the later fields also check their defaults.
    const Case cases[] = {
        {{"-i", "-s", "-x", "/tmp/a.png"}, {Selection::area, "/tmp/a.png"}},
        {{"-i", "-w", "-x", "/tmp/b.png"}, {Selection::window, "/tmp/b.png"}},
        {{"-x", "-s", "-i", "shot.png"}, {Selection::area, "shot.png"}},
        {{"-isx", "with space.png"}, {Selection::area, "with space.png"}},
        {{"-iw", "w.png"}, {Selection::window, "w.png"}},
        {{"-i", "-s", "-s", "twice.png"}, {Selection::area, "twice.png"}},
        {{"-i", "-s", "-x", "-R", "/tmp/a.raw"}, {Selection::area, "/tmp/a.raw", OutputFormat::raw}},
        {{"-iwR", "w.raw"}, {Selection::window, "w.raw", OutputFormat::raw}},
        {{"-i", "-s", "-x", "-W", "-R", "/tmp/s.raw"}, {Selection::area, "/tmp/s.raw", OutputFormat::raw, true}},
        {{"-isxWR", "s.raw"}, {Selection::area, "s.raw", OutputFormat::raw, true}},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.arguments);
        // Has to end the test on a refusal, since std::get below would throw for the wrong
        // alternative.
        ASSERT_TRUE(std::holds_alternative<Request>(parsed)) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(std::get<Request>(parsed), c.expected) << c.arguments.join(' ').toStdString();
    }
}

TEST(ScreenCaptureToolArguments, RefusesWhatItCannotDoWithTheReasonAndTheUsage)
{
    struct Case
    {
        QStringList arguments;
        // Only a part of the message, which must also contain the whole usage text.
        const char* reason;
    };
    // The file counts as missing both when a flag stands last and when the last argument is empty.
    // Case matters: -r is unknown while -R is accepted. A word with two dashes is reported as a
    // stray argument, not as an option.
    const Case cases[] = {
        {{}, "no arguments"},
        {{"-i", "-s", "-x"}, "the last argument must be the output file"},
        {{"-i", "-s", "-x", ""}, "the last argument must be the output file"},
        {{"-s", "-x", "a.png"}, "only interactive captures (-i)"},
        {{"-i", "-x", "a.png"}, "choose an area (-s) or a window (-w)"},
        {{"-i", "-s", "-w", "a.png"}, "-s and -w exclude each other"},
        {{"-i", "-s", "-c", "a.png"}, "unknown option -c"},
        {{"-i", "-s", "-r", "a.png"}, "unknown option -r"},
        {{"-i", "--area", "a.png"}, "unexpected argument \"--area\""},
        {{"-i", "extra", "-s", "a.png"}, "unexpected argument \"extra\""},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<Refusal>(parsed)) << c.arguments.join(' ').toStdString();
        const QString message = std::get<Refusal>(parsed).message;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        EXPECT_TRUE(message.contains(usage())) << message.toStdString();
    }
}

TEST(ScreenCaptureToolArguments, TheReportedAreaIsTheLastAreaLineOfTheOutput)
{
    Screen right;
    right.displayID = 9;
    right.frame = Rect(1920, 0, 1920, 1080);
    const CaptureSelection taken{right, Rect(2050, 680, 200, 150)};
    const QByteArray line = areaLine(taken);
    // The cases below put lines one after the other, which works only if each brings its own line
    // end.
    EXPECT_TRUE(line.endsWith('\n'));
    // Measured from the screen's left edge: 2050 - 1920 = 130.
    const StoredCaptureSelection area(StoredCaptureSelection::Area{130, 680, 200, 150, 9});

    struct Case
    {
        const char* name;
        QByteArray output;
        std::optional<StoredCaptureSelection> expected;
    };
    // Other lines before the area are passed over, and of two areas the later one counts. Output
    // that holds no usable area, such as half a line, a display or a width of 0, gives nothing and
    // does not throw.
    const Case cases[] = {
        {"alone", line, area},
        {"after the spare's ready line", QByteArray(readyLine) + '\n' + line, area},
        {"the last of two", areaLine({right, Rect(1920, 0, 10, 10)}) + line, area},
        {"without a newline", line.trimmed(), area},
        {"none", QByteArray(readyLine) + '\n', std::nullopt},
        {"empty", {}, std::nullopt},
        {"cut short", line.left(line.size() / 2), std::nullopt},
        {"a display rather than an area", StoredCaptureSelection(StoredCaptureSelection::Fullscreen{9}).encode(),
         std::nullopt},
        {"an empty area", R"({"area":{"localX":0,"localY":0,"width":0,"height":5,"screenID":9}})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportedArea(c.output), c.expected) << c.name;

    // A screen without a display identifier cannot be found again: nothing to report.
    EXPECT_TRUE(areaLine({Screen{}, Rect(0, 0, 10, 10)}).isEmpty());
}
