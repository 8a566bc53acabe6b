// Two outputs of different sizes side by side in a Wayland session: every display a capture command names is
// cropped from the one portal screenshot at the right place, as grim shows that output alone.

#include "support/ImageDifference.h"
#include "support/ProcessRunner.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One constant serves both sides: name() gives sway the text "#3366cc", and rgb() gives the value
// a captured pixel is compared with.
const QColor secondOutputColour(0x33, 0x66, 0xcc);

// Stripes one pixel wide across and down, so that an offset of one pixel shows.
QImage stripes(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    // Red switches between 20 and 220 by column, green between 30 and 230 by row. Those two repeat
    // every two pixels, so blue, which grows by one every eight pixels, makes a shift by two
    // visible as well. Pixel (17, 8) gets red 220, green 30 and blue 2 + 1 = 3.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x % 2) * 200 + 20, (y % 2) * 200 + 30, (x / 8 + y / 8) % 256));
    }
    return image;
}

// Paints with the same function the test uses for its expected image, so screen and expectation
// match pixel for pixel when the window is 1920x1080.
class StripesWindow : public QWidget
{
public:
    // The image covers the whole widget, so Qt need not fill the background before each paint.
    StripesWindow() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, stripes(size())); }
};

class CaptureTwoOutputsWaylandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        // The child processes get a configuration folder inside the temporary one, so the settings
        // of the person running the test do not affect the result.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work.path() + QStringLiteral("/config"));
        environment.remove(QStringLiteral("VELLUMIX_SANDBOX_ROOT"));
    }

    // ASSERT_EQ returns from the enclosing function, so it needs one that returns void. It leaves
    // this helper alone: the test is marked as failed but carries on after the call.
    void swaymsg(const QStringList& arguments) const
    {
        const ProcessResult result = ProcessRunner::run(QStringLiteral("swaymsg"), arguments, environment);
        ASSERT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.out().toStdString();
    }

    // Returns what the compositor shows, as the reference for vellumix's own captures. It uses
    // EXPECT_EQ because it returns a value; a file that cannot be loaded gives a null image.
    QImage grim(const QStringList& arguments) const
    {
        const QString path = work.path() + QStringLiteral("/grim-%1.png").arg(++grims);
        const ProcessResult result = ProcessRunner::run(QStringLiteral("grim"), arguments + QStringList{path}, environment);
        EXPECT_EQ(result.exitCode, 0) << result.err().toStdString();
        return QImage(path);
    }

    QImage capture(const QStringList& arguments) const
    {
        // A new number for each call keeps an earlier capture from being loaded in place of one
        // that was not written.
        const QString out = work.path() + QStringLiteral("/capture-%1.png").arg(++captures);
        const ProcessResult result = ProcessRunner::runVellumix(arguments + QStringList{"--out", out}, environment);
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err().toStdString();
        return QImage(out);
    }

    QTemporaryDir work;
    QProcessEnvironment environment;
    // Mutable because the const helpers grim() and capture() count their files with them.
    mutable int grims = 0;
    mutable int captures = 0;
};

TEST_F(CaptureTwoOutputsWaylandTest, EachDisplayIsItsOwnPartOfTheDesktop)
{
    // A second, smaller output right of the first, in one colour; the first shows our stripes.
    swaymsg({"create_output"});
    // The first output is 1920 wide, so x = 1920 puts this one flush against its right edge,
    // covering desktop columns 1920 to 3199.
    swaymsg({"output", "HEADLESS-2", "resolution", "1280x720", "position", "1920", "0", "background",
             secondOutputColour.name(), "solid_color"});
    // Sway opens a new window on the focused output, and creating or configuring the second must
    // not decide where the stripes go.
    swaymsg({"focus", "output", "HEADLESS-1"});
    StripesWindow window;
    window.showFullScreen();
    const QImage shown = stripes(QSize(1920, 1080));
    (void)QTest::qWaitFor([&] {
        // Polls until both outputs show their content; (640, 360) is the middle of the second. The
        // result is dropped because the assertions below repeat the check and report the
        // difference.
        return ImageDifference::firstColourDifference(grim({"-o", "HEADLESS-1"}), shown).isEmpty()
            && grim({"-o", "HEADLESS-2"}).pixel(640, 360) == secondOutputColour.rgb();
    }, 20000);
    const QImage second = grim({"-o", "HEADLESS-2"});
    ASSERT_EQ(ImageDifference::firstColourDifference(grim({"-o", "HEADLESS-1"}), shown), QString());
    ASSERT_EQ(second.size(), QSize(1280, 720));

    const ProcessResult targets = ProcessRunner::runVellumix({"list-targets"}, environment);
    const QJsonArray displays = QJsonDocument::fromJson(targets.standardOutput).object().value("displays").toArray();
    // Stops here on a wrong count, since the entries are read by index below.
    ASSERT_EQ(displays.size(), 2) << targets.out().toStdString();
    EXPECT_EQ(displays[0].toObject().value("width").toInt(), 1920);
    EXPECT_EQ(displays[1].toObject().value("width").toInt(), 1280);
    EXPECT_EQ(displays[1].toObject().value("height").toInt(), 720);

    EXPECT_EQ(ImageDifference::firstColourDifference(capture({"capture-full", "--display", "0"}), shown), QString());
    EXPECT_EQ(ImageDifference::firstColourDifference(capture({"capture-full", "--display", "1"}), second), QString());
    const QString id = QString::number(displays[1].toObject().value("displayID").toInteger());
    // The rectangle counts from the named display's own corner: 1200 + 80 = 1280 and 700 + 20 =
    // 720 end exactly at its far corner. Counted from the desktop's origin, it would land on the
    // stripes of the first output.
    EXPECT_EQ(ImageDifference::firstColourDifference(
                  capture({"capture-region", "--display-id", id, "--rect", "1200,700,80,20"}),
                  second.copy(1200, 700, 80, 20)),
              QString());
    // The same corner check on the striped output, where a shift of one pixel shows: 1900 + 20 =
    // 1920 and 1070 + 10 = 1080.
    EXPECT_EQ(ImageDifference::firstColourDifference(
                  capture({"capture-region", "--display", "0", "--rect", "1900,1070,20,10"}),
                  shown.copy(1900, 1070, 20, 10)),
              QString());
    // Reaching past an output's corner, a region keeps the part on its output: never moved back onto other
    // pixels of it, never taking the neighbour's.
    EXPECT_EQ(ImageDifference::firstColourDifference(
                  capture({"capture-region", "--display-id", id, "--rect", "1200,700,400,300"}),
                  second.copy(1200, 700, 80, 20)),
              QString());
    // The region would reach 380 columns into the second output (1900 + 400 - 1920); 20 by 10
    // pixels remain.
    EXPECT_EQ(ImageDifference::firstColourDifference(
                  capture({"capture-region", "--display", "0", "--rect", "1900,1070,400,300"}),
                  shown.copy(1900, 1070, 20, 10)),
              QString());
}

}  // namespace
