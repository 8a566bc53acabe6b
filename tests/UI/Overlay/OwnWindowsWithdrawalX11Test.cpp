// Our windows that lie over a scrolling capture's or a recording's region are left out of it, judged by where the
// display server shows them: Qt's idea of a window's place can be out of date after the window manager framed it
// again (each time it shows after a still capture left it out), and a window left on screen over the region ends
// up in the capture.
#include "Platform/PlatformBackend.h"
#include "UI/Overlay/OwnWindowsWithdrawal.h"
#include "Utilities/WaitForTask.h"
#include "Utilities/WorkerPools.h"
#include "support/AppProcess.h"
#include "support/BareX11Window.h"
#include "support/InterimCornerNotices.h"
#include "support/OverlayX11Session.h"
#include "support/TestPlatform.h"
#include "support/X11Windows.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

using OverlayX11Session::waitUntil;

// Where a Quick Access thumbnail stands: the bottom-right corner of the screen.
const QRect thumbnailPlace(1684, 899, 220, 165);

// A small floating window of ours, as a thumbnail is: kept above others and never focused.
std::unique_ptr<QWidget> floatingWindow(const QRect& geometry)
{
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setStyleSheet(QStringLiteral("background: #d04060"));
    window->setGeometry(geometry);
    return window;
}

bool viewable(const QWidget& window)
{
    return X11Windows::refreshed(uint32_t(window.winId())).viewable;
}

// Shown, and standing where it was put as the server sees it.
bool showAt(QWidget& window, const QPoint& place)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window, 15000)
        && waitUntil([&] { return viewable(window) && testPlatform().windowPosition(window.winId()) == place; });
}

// The warnings logged meanwhile.
class LoggedWarnings
{
public:
    LoggedWarnings() { s_previous = qInstallMessageHandler(&LoggedWarnings::record); }
    ~LoggedWarnings() { qInstallMessageHandler(s_previous); }

    QStringList taken() const
    {
        const std::lock_guard lock(s_mutex);
        return s_warnings;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg) {
            const std::lock_guard lock(s_mutex);
            s_warnings << message;
        }
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QStringList s_warnings;
};

}  // namespace

TEST(OwnWindowsWithdrawalX11Test, OnlyWindowsOverTheRegionWhereTheServerShowsThemAreWithdrawn)
{
    const std::unique_ptr<QWidget> thumbnail = floatingWindow(thumbnailPlace);
    InterimCornerNotices notices([&](xcb_window_t id) -> std::optional<QSize> {
        return id == xcb_window_t(thumbnail->winId()) ? std::optional(thumbnail->size()) : std::nullopt;
    });
    const std::unique_ptr<QWidget> beside = floatingWindow(QRect(300, 40, 220, 165));
    ASSERT_TRUE(showAt(*beside, QPoint(300, 40)));

    struct Case
    {
        const char* name;
        QRect region;
        bool withdrawn;
    };
    const Case cases[] = {
        {"a document's page under the thumbnail", QRect(1050, 470, 800, 500), true},
        {"the corner Qt was told of, where nothing of it shows", QRect(0, 0, 250, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showAt(*thumbnail, thumbnailPlace.topLeft()));
        ASSERT_EQ(thumbnail->frameGeometry().topLeft(), QPoint(0, 0)) << "Qt believes the window framed in the corner";

        const OwnWindowsExclusion::Restore restore
            = waitForTask(OwnWindowsWithdrawal::withdrawOverlapping(testPlatform(), testPools().userInitiated(), c.region));
        EXPECT_EQ(!viewable(*thumbnail), c.withdrawn) << (c.withdrawn ? "withdrawn" : "left where it shows");
        EXPECT_TRUE(viewable(*beside)) << "a window away from the region stays";
        restore();
        EXPECT_TRUE(waitUntil([&] { return viewable(*thumbnail); })) << "and every window is back afterwards";
    }
    // Qt may hear of the last framing after the server shows the window.
    EXPECT_TRUE(waitUntil([&] { return notices.sent() >= 2; })) << "the window manager framed the thumbnail at each showing";
}

// Before a still capture or the area overlay, our windows are gone once the server took them off the screen: a
// program beneath that is slow to draw again what they covered (one that never does, here) does not hold it up.
TEST(OwnWindowsWithdrawalX11Test, AStillCaptureDoesNotWaitForAProgramBeneathToRepaint)
{
    BareX11Window below(thumbnailPlace.adjusted(-40, -40, 0, 0), 0x28a05a);
    const std::unique_ptr<QWidget> thumbnail = floatingWindow(thumbnailPlace);
    ASSERT_TRUE(showAt(*thumbnail, thumbnailPlace.topLeft()));
    below.exposed();

    LoggedWarnings warnings;
    const OwnWindowsExclusion::Restore restore = waitForTask(OwnWindowsWithdrawal::withdraw(testPlatform(), testPools().userInitiated()));
    EXPECT_FALSE(viewable(*thumbnail)) << "withdrawn";
    EXPECT_TRUE(warnings.taken().filter(QStringLiteral("withdrawn in time")).isEmpty())
        << "confirmed by the server without the repaint: " << warnings.taken().join(QLatin1Char('\n')).toStdString();
    restore();
    EXPECT_TRUE(waitUntil([&] { return viewable(*thumbnail); }));
}

// The window with the keyboard comes back last, so that the window manager gives it the keyboard again, even where
// the shortcut came before Qt heard that the window manager had moved the keyboard to it (on a busy machine, from a
// window of ours that had it a moment before).
TEST(OwnWindowsWithdrawalX11Test, TheWindowWithTheKeyboardComesBackLastBeforeQtHearsItHasIt)
{
    QWidget result;
    result.setWindowTitle(QStringLiteral("Result"));
    result.setGeometry(200, 200, 400, 300);
    QWidget settings;
    settings.setWindowTitle(QStringLiteral("Settings"));
    settings.setGeometry(400, 300, 400, 300);
    for (QWidget* window : {&result, &settings}) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 15000));
    }
    testPlatform().requestWindowActivation(result.winId());
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &result; })) << "the result window has the keyboard";

    // The window manager moves the keyboard to the settings while Qt hears nothing of it: no event is handled meanwhile.
    testPlatform().requestWindowActivation(settings.winId());
    const QDeadlineTimer deadline(15000);
    while (testPlatform().activeWindow() != quint64(settings.winId()) && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(testPlatform().activeWindow(), quint64(settings.winId())) << "the window manager made the settings active";
    ASSERT_EQ(QApplication::activeWindow(), &result) << "Qt has not heard of it yet";

    const OwnWindowsExclusion::Restore restore = waitForTask(OwnWindowsWithdrawal::withdraw(testPlatform(), testPools().userInitiated()));
    restore();
    EXPECT_TRUE(waitUntil([&] { return viewable(result) && viewable(settings); })) << "both are back";
    EXPECT_TRUE(Desktop::waitUntilFocused(uint32_t(settings.winId()))) << "the settings have the keyboard again";
}
