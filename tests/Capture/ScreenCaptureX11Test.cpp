/*
 * Takes real captures through ScreenCaptureService on the test platform and compares them with
 * windows whose pixels the test knows. The fixture reads the screens once in SetUp; tests that
 * need windows put them up and wait until they are shown before they capture or list anything.
 * Windows are placed in native pixels, while regions are asked for in the coordinates of a
 * screen's frame. Service calls are tasks, and waitForTask turns each into a result or a thrown
 * CaptureError.
 */
#include "Capture/CaptureError.h"
#include "Capture/ScreenCaptureService.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Platform/WindowList.h"
#include "Capture/Screens.h"
#include "Capture/WindowTargetResolver.h"
#include "Utilities/L10n.h"
#include "Utilities/WaitForTask.h"
#include "support/X11PatternWindow.h"
#include "support/TestPlatform.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ScreenCaptureX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // UnknownDisplayIsNotFound compares an English message, so the language must not depend on
        // the machine.
        L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
        m_screens = m_connected.all();
        // A fatal failure in SetUp keeps the test body from running, so primary() and the tests
        // may use front() and *displayID unchecked.
        ASSERT_FALSE(m_screens.empty());
        ASSERT_TRUE(m_screens.front().displayID.has_value());
    }

    const Screen& primary() const { return m_screens.front(); }

    const Screens m_connected{testPlatform().createScreenSource()};
    std::vector<Screen> m_screens;
    // Members are constructed in declaration order, so m_connected has to stay above the service
    // that is built from it.
    ScreenCaptureService m_service {testPlatform(), m_connected};
};

// Takes the first exact title match, or null. The pointer leads into the list passed in, so that
// list must outlive it; never pass a temporary.
const AgentTargetList::Window* findByTitle(const AgentTargetList& list, const QString& title)
{
    for (const AgentTargetList::Window& window : list.windows) {
        if (window.title == title)
            return &window;
    }
    return nullptr;
}

}  // namespace

TEST_F(ScreenCaptureX11Test, DisplayAndRegionEqualThePatternOnScreen)
{
    // The window covers the whole primary screen, so a capture of that display must equal the
    // pattern and nothing else.
    X11PatternWindow cover({primary().nativeGeometry, true, "vx-cover", "VxCover", "Cover"});
    ASSERT_TRUE(cover.waitUntilShown());

    const QImage display = waitForTask(m_service.captureDisplay(*primary().displayID));
    EXPECT_EQ(display, cover.pattern());
    // Only the primary screen is covered, so this also expects the pointer to be on it.
    EXPECT_EQ(waitForTask(m_service.captureDisplayUnderCursor()), cover.pattern());

    const ScreenCaptureRegionContext context = waitForTask(m_service.prepareRegionCapture(primary()));
    // The region starts 100 right of and 200 below the screen's own corner, hence copy(100, 200,
    // 300, 150) of the pattern. The two agree only where one point is one pixel.
    const QRectF region(primary().frame.left() + 100, primary().frame.top() + 200, 300, 150);
    const QImage cut = waitForTask(m_service.captureRegion(region, context));
    EXPECT_EQ(cut, cover.pattern().copy(100, 200, 300, 150));

    const FrozenScreens frozen = waitForTask(m_service.freezeScreens());
    ASSERT_EQ(frozen.frames.size(), m_screens.size());
    EXPECT_EQ(frozen.frames.front().image, cover.pattern());
    // Every grab keeps its own pixels: later grabs never write into an image handed out earlier.
    EXPECT_EQ(display, cover.pattern());
    EXPECT_EQ(cut, cover.pattern().copy(100, 200, 300, 150));
}

TEST_F(ScreenCaptureX11Test, UnknownDisplayIsNotFound)
{
    try {
        waitForTask(m_service.captureDisplay(*primary().displayID + 1));
        FAIL() << "expected an error";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.errorDescription(), "No display found");
    }
}

TEST_F(ScreenCaptureX11Test, WindowsAreListedWithClassTitleAndSize)
{
    // The titles give the areas: 20 x 20 = 400 pixels is left out of the list, 1 x 401 = 401 is in
    // it. A side of one pixel alone therefore does not exclude a window.
    X11PatternWindow small({QRect(100, 100, 20, 20), false, "vx-small", "VxSmall", "Pattern 400"});
    X11PatternWindow thin({QRect(200, 100, 1, 401), false, "vx-thin", "VxThin", "Pattern 401"});
    X11PatternWindow big({QRect(400, 300, 320, 240), false, "vx-big", "VxBig", QString::fromUtf8("Pattern Big ✓")});
    ASSERT_TRUE(small.waitUntilShown());
    ASSERT_TRUE(thin.waitUntilShown());
    ASSERT_TRUE(big.waitUntilShown());

    const AgentTargetList list = waitForTask(m_service.agentTargets());
    EXPECT_EQ(findByTitle(list, "Pattern 400"), nullptr);
    const AgentTargetList::Window* listedThin = findByTitle(list, "Pattern 401");
    ASSERT_NE(listedThin, nullptr);
    EXPECT_EQ(listedThin->app, "VxThin");
    EXPECT_EQ(listedThin->width, 1);
    EXPECT_EQ(listedThin->height, 401);
    const AgentTargetList::Window* listedBig = findByTitle(list, QString::fromUtf8("Pattern Big ✓"));
    ASSERT_NE(listedBig, nullptr);
    EXPECT_EQ(listedBig->windowID, big.id());
    EXPECT_EQ(listedBig->app, "VxBig");
    const QRect where = big.rootGeometry();
    // Listed positions count from the primary screen's corner, not from the root window's. With a
    // primary at (1920, 0), a window at root (2320, 300) would be listed at (400, 300).
    EXPECT_EQ(QRect(listedBig->x, listedBig->y, listedBig->width, listedBig->height),
        where.translated(-primary().nativeGeometry.topLeft()));

    // The class is VxBig and the title only contains "Big", so the app must match in any case and
    // the title by a part of it, also in any case.
    EXPECT_EQ(waitForTask(m_service.captureWindow("vxbig", QStringLiteral("big"))), big.pattern());

    // The window under its own centre belongs to this test process, which the resolver skips.
    const QPointF centre(where.center().x(), where.center().y());
    const auto application = WindowTargetResolver::application(centre, testPlatform().windowList(), m_connected);
    // Both answers are right: no application at all, or one of another process that lies beneath
    // at that point.
    EXPECT_TRUE(!application || application->pid != QCoreApplication::applicationPid());
}

TEST_F(ScreenCaptureX11Test, FramelessApplicationWindowsAreOrdinaryAndKeptAboveOnesAreNot)
{
    // Qt names a vendor type before the standard one for frameless windows; the standard one decides.
    QWidget frameless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    frameless.setGeometry(300, 300, 200, 150);
    frameless.show();
    QWidget above(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    above.setGeometry(600, 300, 200, 150);
    above.show();
    // Reads the window list anew on every call and returns a copy, so the result does not depend
    // on the list it came from.
    const auto listed = [](const QWidget& widget) -> std::optional<PlatformWindow> {
        for (const PlatformWindow& window : testPlatform().windowList().windows()) {
            if (window.id == widget.winId())
                return window;
        }
        return std::nullopt;
    };
    // Showing a window is asynchronous under X11. Both must be listed and viewable before their
    // layers are compared, and the unchecked dereferences below rely on that.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const std::optional<PlatformWindow> a = listed(frameless);
        const std::optional<PlatformWindow> b = listed(above);
        return a && a->viewable && b && b->viewable;
    }, 15000));
    EXPECT_TRUE(listed(frameless)->ordinaryLayer);
    EXPECT_FALSE(listed(above)->ordinaryLayer);
}
