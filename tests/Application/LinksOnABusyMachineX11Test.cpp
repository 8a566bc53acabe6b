// Links a script sends many at a time, on a busy machine: each launch runs beside the others, as `for ...; do
// vellumix '<link>' & done` does. A capture that needs nobody (a save of the screen or of a given area) is carried
// out, every one, in turn, even while another capture runs; one that needs a person and comes while another
// capture runs is refused, and the person is told. What the tests check is what a person or the script finds: the
// files on the Desktop, the windows shown, and the launches' exit statuses.
#include "support/AppProcess.h"
#include "support/CpuLoad.h"
#include "support/OpenCallWatch.h"
#include "support/OverlayX11Session.h"
#include "support/ProcessMemory.h"
#include "support/QuickAccessWindows.h"
#include "support/StoppedProcess.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace LinksOnABusyMachineX11 {

using Action = StatusMenuLayout::Action;

const QString refusedTitle = QStringLiteral("Link Not Carried Out");

QList<QSize> desktopImageSizes(const AppProcess& app)
{
    QList<QSize> sizes;
    const QDir desktop(app.desktopDir());
    // A file takes its name only once it is written whole: its header is enough.
    for (const QString& name : desktop.entryList({QStringLiteral("*.png")}, QDir::Files))
        sizes.append(QImageReader(desktop.filePath(name)).size());
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
        return a.width() != b.width() ? a.width() < b.width() : a.height() < b.height();
    });
    return sizes;
}

// Every link launched at once, each by a process of its own; the launches are kept to be waited on.
class Launches
{
public:
    explicit Launches(const AppProcess& app) : m_app(app) {}

    void send(const QStringList& links)
    {
        for (const QString& link : links) {
            auto launch = std::make_unique<AppProcess>(m_app.home());
            EXPECT_TRUE(launch->launch({link})) << link.toStdString();
            m_launches.push_back(std::move(launch));
        }
    }

    // What each launch said when it did not end with 0; empty when every one did.
    QString failures()
    {
        QString failed;
        for (const auto& launch : m_launches) {
            if (!launch->waitForExit(60000))
                failed += QStringLiteral("a launch did not end\n");
            else if (launch->exitCode() != 0)
                failed += QStringLiteral("exit %1: %2\n").arg(launch->exitCode()).arg(launch->log());
        }
        return failed;
    }

private:
    const AppProcess& m_app;
    std::vector<std::unique_ptr<AppProcess>> m_launches;
};

class LinksOnABusyMachineX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.environment().insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellumix.app.info=true"));
        ASSERT_TRUE(app.start()) << app.log().toStdString();
    }

    // Launches every link, each by a process of its own, while the application is stopped, so that they all reach it
    // in one burst as it goes on, as they do when it is held up a moment; what the launches said when they did not
    // end with 0.
    QString sendInOneBurst(const QStringList& links)
    {
        OpenCallWatch watch;
        EXPECT_TRUE(watch.listening());
        Launches launches(app);
        {
            StoppedProcess hold(app.pid());
            EXPECT_TRUE(hold.stopped());
            launches.send(links);
            EXPECT_TRUE(Desktop::waitUntil([&] { return watch.calls() >= links.size(); }, 30000)) << watch.calls();
        }
        return launches.failures();
    }

    // Waits until the Desktop holds `expected` images, each written whole.
    ::testing::AssertionResult savedExactly(QList<QSize> expected)
    {
        std::sort(expected.begin(), expected.end(), [](QSize a, QSize b) {
            return a.width() != b.width() ? a.width() < b.width() : a.height() < b.height();
        });
        QList<QSize> sizes;
        if (Desktop::waitUntil([&] { return (sizes = desktopImageSizes(app)) == expected; }, 90000))
            return ::testing::AssertionSuccess();
        QStringList shown;
        for (const QSize size : sizes)
            shown << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        return ::testing::AssertionFailure() << sizes.size() << " of " << expected.size()
                                             << " saved: " << shown.join(QLatin1Char(' ')).toStdString() << "\n"
                                             << app.log().toStdString();
    }

    AppProcess app;
};

// The links reach the application in one burst, as they do when it is held up a moment (here it is stopped until
// all twenty are on their way), while a thumbnail of an earlier screenshot shows (each capture then waits for the
// display server to take it off the screen): each must still give a file.
TEST_F(LinksOnABusyMachineX11Test, TwentySavesOfTheScreenAtOnceGiveTwentyFiles)
{
    ASSERT_TRUE(app.chooseTrayRow(Action::captureFullScreen));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(QuickAccessWindows::isThumbnail).isEmpty(); }))
        << app.log().toStdString();
    const CpuLoad load;
    EXPECT_EQ(sendInOneBurst(QStringList(20, QStringLiteral("vellumix://capture-fullscreen?action=save"))), QString());
    EXPECT_TRUE(savedExactly(QList<QSize>(20, QSize(1920, 1080))));
    EXPECT_TRUE(app.windows([](const X11Window& w) { return w.title == refusedTitle; }).isEmpty());
}

// While a person picks an area, a script's saves wait for their turn and a capture that needs a person is refused
// with a word; once the person is done, every save is carried out.
TEST_F(LinksOnABusyMachineX11Test, SavesWaitForTheCaptureUnderWayAndCapturesThatNeedAPersonAreRefusedWithAWord)
{
    ASSERT_TRUE(app.chooseTrayRow(Action::captureArea));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); })) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << app.log().toStdString();

    const CpuLoad load;
    Launches launches(app);
    QStringList links;
    QList<QSize> expected;
    for (int i = 0; i < 10; ++i) {
        links << QStringLiteral("vellumix://capture-area?x=%1&y=0&width=%2&height=40&action=save").arg(i * 10).arg(100 + i);
        expected << QSize(100 + i, 40);
        if (i % 3 == 0) {
            links << QStringLiteral("vellumix://capture-fullscreen?action=save");
            expected << QSize(1920, 1080);
        }
        if (i % 4 == 0)
            links << QStringLiteral("vellumix://capture-area") << QStringLiteral("vellumix://capture-window");
    }
    launches.send(links);
    EXPECT_EQ(launches.failures(), QString()) << "every link was handed over";
    ASSERT_TRUE(app.waitForLog(QStringLiteral("A link was not carried out"), 30000)) << app.log().toStdString();
    EXPECT_TRUE(desktopImageSizes(app).isEmpty()) << "nothing is captured under the area being chosen";

    // The person leaves the overlay; the saves follow, and the word about the refused links shows.
    ASSERT_TRUE(Desktop::key(QStringLiteral("Escape")));
    EXPECT_TRUE(savedExactly(expected));
    EXPECT_TRUE(app.waitForWindowTitled(refusedTitle, 30000)) << app.log().toStdString();
    OverlayX11Session::saveScreenshot(QStringLiteral("links-refused"));
    EXPECT_EQ(app.windows([](const X11Window& w) { return w.title == refusedTitle; }).size(), 1)
        << "one word for them all";
    EXPECT_TRUE(app.windows(X11Windows::coversTheScreen).isEmpty()) << "no overlay was opened for a refused link";
}

// A script's burst of saves, all at once: every file is written, and the screens waiting to be written do not pile
// up in memory (each is 8 MB as captured).
TEST_F(LinksOnABusyMachineX11Test, ThreeHundredSavesAtOnceAreAllWrittenWithinBoundedMemory)
{
    // A picture that takes a while to encode, as a desktop's does.
    X11PatternWindow::Options options;
    options.geometry = QRect(0, 0, 1920, 1080);
    options.overrideRedirect = true;
    X11PatternWindow page(options);
    ASSERT_TRUE(page.waitUntilShown());
    const qint64 before = ProcessMemory::statusField(app.pid(), "VmHWM");
    ASSERT_GT(before, 0);

    const int count = 300;
    EXPECT_EQ(sendInOneBurst(QStringList(count, QStringLiteral("vellumix://capture-fullscreen?action=save"))),
              QString());
    EXPECT_TRUE(savedExactly(QList<QSize>(count, QSize(1920, 1080))));
    const qint64 growth = ProcessMemory::statusField(app.pid(), "VmHWM") - before;
    // Loosely: sixteen screens wait at most, where all three hundred waited (2.4 GB).
    EXPECT_LT(growth, qint64(512) << 20) << growth / (1 << 20) << " MB";
}

}  // namespace LinksOnABusyMachineX11
