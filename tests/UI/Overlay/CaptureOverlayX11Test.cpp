/*
 * Runs the area selector, window picker, countdown and frame window against a live X server, with
 * input sent by xdotool, and checks root-pixel rectangles, grabbed pixels and whether the keyboard
 * is held. The operations under test are coroutines: start() launches one, the test goes on to
 * send input, and waitUntil() polls until the Running record says it has finished. The fixture
 * supplies the two monitors, the screen list and the capture service that the selectors share.
 * Input has to wait until the overlay is exposed and holds the keyboard, or it could reach some
 * other window.
 */
#include "Capture/CaptureSelectionRequest.h"
#include "Capture/Overlay/CaptureOverlayStyle.h"
#include "Capture/Overlay/AreaSelectionError.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "Capture/ShareableContent.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/ScreenSource.h"
#include "Platform/X11/XcbConnection.h"
#include "UI/Overlay/CaptureFrameWindow.h"
#include "UI/Overlay/CaptureSelectionToolbarController.h"
#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/CaptureSelectionView.h"
#include "UI/Overlay/CaptureSelectionWindow.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "UI/Overlay/CaptureWindowPicker.h"
#include "UI/Overlay/OverlayHintBadge.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/SelfTimerHUD.h"
#include "UI/Overlay/SelfTimerView.h"
#include "UI/Overlay/SystemAreaSelector.h"
#include "support/OverlayX11Session.h"
#include "support/TestPlatform.h"
#include "support/X11PatternWindow.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

// Runs in a private X session of 3840 x 1080 split into two 1920 x 1080 monitors: L (primary, left) and R.
using namespace OverlayX11Session;

namespace {

// Runs a task in the background and keeps its result for the test to wait on.
template <typename T>
struct Running
{
    // Filled only when the task returned; if it threw, error is set instead. Where T is itself an
    // optional there are two layers: a cancelled selection is a present value that holds nullopt.
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
    QCoro::Task<> task;
};

// Wraps the task in a second coroutine that begins at once and writes its outcome into the record.
// The record lives on the heap so that its address stays the same when the pointer is handed to
// the caller.
template <typename T>
std::unique_ptr<Running<T>> start(QCoro::Task<T> task)
{
    auto running = std::make_unique<Running<T>>();
    // The record and the inner task are passed as parameters, not captured: parameters are kept in
    // the coroutine's frame, while captures would die with this temporary lambda at the end of the
    // statement.
    running->task = [](Running<T>* r, QCoro::Task<T> inner) -> QCoro::Task<> {
        try {
            r->value = co_await std::move(inner);
        } catch (...) {
            // Kept as data so that a test can check that a failure happened and rethrow it at a
            // point of its choosing.
            r->error = std::current_exception();
        }
        // Set last and on both paths, so a test that sees it can read the value or the error
        // straight away.
        r->finished = true;
    }(running.get(), std::move(task));
    return running;
}

// The shared-memory mappings of this process of at least `bytes` (window buffers, X image segments), by address.
std::set<QString> sharedMappingsOfAtLeast(qint64 bytes)
{
    std::set<QString> found;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The second field holds the permissions, such as rw-s, where a final s marks a shared
        // mapping and p a private one.
        if (fields.size() < 2 || !fields[1].endsWith('s'))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        // The first field is a start and an end in hexadecimal. A range of 0x7e9000, for example,
        // is 8294400 bytes, exactly one 1920 x 1080 buffer at 4 bytes a pixel. The whole line goes
        // into the set, so a failed check can print what was mapped.
        if (range.size() == 2 && range[1].toLongLong(nullptr, 16) - range[0].toLongLong(nullptr, 16) >= bytes)
            found.insert(QString::fromLatin1(line));
    }
    return found;
}

// Hidden windows are skipped, which matters because the selector keeps its windows between
// showings. The order is whatever Qt returns, so lists are sorted before they are compared.
std::vector<CaptureSelectionWindow*> overlayWindows()
{
    std::vector<CaptureSelectionWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<CaptureSelectionWindow*>(widget); window && window->isVisible())
            windows.push_back(window);
    }
    return windows;
}

// Waits until the overlay is up on both monitors and holds the keyboard.
bool overlayIsUp()
{
    // The keyboard is checked last because exposure alone is not enough: a key sent before the
    // grab would go to whichever window has the focus.
    return waitUntil([] {
        const auto windows = overlayWindows();
        if (windows.size() != 2)
            return false;
        for (CaptureSelectionWindow* window : windows) {
            if (!window->windowHandle() || !window->windowHandle()->isExposed())
                return false;
        }
        return !keyboardIsFree();
    });
}

// Considers visible overlays only, so it gives null before the overlay is up or when no monitor
// has that name.
CaptureSelectionWindow* overlayOn(const QString& screenName)
{
    for (CaptureSelectionWindow* window : overlayWindows()) {
        if (window->screen().name == screenName)
            return window;
    }
    return nullptr;
}

// Qt's global coordinates are used directly as root pixels. That holds in this session, where one
// point is one pixel: the overlay on R is 1920 wide and starts at x 1920.
QPoint rootCentreOf(QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// True means that xdotool sent the click, not that anything reacted to it; callers wait for the
// effect themselves.
bool clickAt(const QPoint& root)
{
    if (!xdotool({"mousemove", QString::number(root.x()), QString::number(root.y())}))
        return false;
    waitUntil([] { return false; }, 50);  // let the window see the pointer arrive first
    return xdotool({"click", "1"});
}

// Clicks a toolbar button once the pointer is seen over it: on a busy machine the toolbar's window may reach its
// place on the server after Qt reports it shown, and a click before that lands on the overlay beneath.
bool clickButton(OverlayToolbarButton* button)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Worked out again on each attempt, since the toolbar may have moved in the meantime.
        const QPoint centre = rootCentreOf(button);
        if (!xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}))
            return false;
        if (waitUntil([button] { return button->isHovered(); }, 3000))
            return xdotool({"click", "1"});
        // Nudge the pointer so that the next move is a motion the button sees.
        xdotool({"mousemove_relative", "--", "-20", "-20"});
    }
    return false;
}

// The motion halfway gives the overlay a step with the button held down, so it sees a drag instead
// of a press and a distant release. From (2100, 300) to (2300, 500) that step is at (2200, 400).
bool dragFromTo(const QPoint& from, const QPoint& to)
{
    return xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"})
        && xdotool({"mousemove", QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2)})
        && xdotool({"mousemove", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
}

// The pattern as the overlay shows it before anything is selected: under the dimming mask.
QImage dimmed(const QImage& pattern)
{
    // The mask is blended onto a copy, so the caller's pattern stays as it was. The painter is a
    // temporary that ends with its statement, before the image is returned.
    QImage image = pattern.convertToFormat(QImage::Format_RGB32);
    QPainter(&image).fillRect(image.rect(), CaptureOverlayStyle::outerMaskColor());
    return image;
}

// Waits until the screen shows `expected` at `area` (root pixels).
bool screenShows(const QRect& area, const QImage& expected)
{
    // The comparison has no tolerance, so one differing pixel keeps it waiting. It is repeated
    // because painting reaches the screen some time after a window is shown.
    return waitUntil([&] { return testPlatform().stillImageGrabber().grab(area) == expected; }, 15000);
}

// Unlike overlayWindows() this includes hidden windows. The result is sorted by address because
// std::set_difference needs both of its inputs in the same order.
std::vector<CaptureSelectionWindow*> allOverlayWindows()
{
    std::vector<CaptureSelectionWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<CaptureSelectionWindow*>(widget))
            windows.push_back(window);
    }
    std::sort(windows.begin(), windows.end());
    return windows;
}

class CaptureOverlayX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The monitors are set up before Screens is built, so that the screen list describes this
        // layout.
        ASSERT_TRUE(makeTwoMonitors());
        m_screens = std::make_unique<Screens>(testPlatform().createScreenSource());
        m_capture = std::make_unique<ScreenCaptureService>(testPlatform(), *m_screens);
        ASSERT_EQ(m_screens->all().size(), 2u);
        ASSERT_TRUE(xdotool({"mousemove", "2400", "500"}));  // on R: the overlay starts there
    }
    void TearDown() override
    {
        // A test may end while its overlay is still visible. overlayIsUp() expects exactly two
        // visible windows, so leftovers would upset the next test.
        waitUntil([] { return overlayWindows().empty(); }, 15000);
    }

    // Declared before the capture service, which is built from it, so that it is destroyed after
    // that service.
    std::unique_ptr<Screens> m_screens;
    std::unique_ptr<ScreenCaptureService> m_capture;
    CaptureOverlayPresence m_overlays;
};

}  // namespace

TEST_F(CaptureOverlayX11, DragOnTheSecondMonitorAndReturnGiveTheExactGlobalRectangle)
{
    SystemAreaSelector selector(testPlatform(), *m_screens, m_overlays, *m_capture);
    auto running = start(selector.selectArea(CaptureSelectionRequest::allInOne(false, CapturePreset::freeform())));
    ASSERT_TRUE(overlayIsUp());
    CaptureSelectionWindow* right = overlayOn(QStringLiteral("R"));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->geometry(), QRect(1920, 0, 1920, 1080));
    EXPECT_TRUE(right->isActiveWindow() || right->selectionView()->hasFocus());

    ASSERT_TRUE(dragFromTo({2100, 300}, {2300, 500}));
    // A selection already exists while the button is down. Only when the interaction is back to
    // none has the release been handled, and only then does the check that nothing was confirmed
    // mean anything.
    ASSERT_TRUE(waitUntil([right] { return right->selectionView()->model().selection().has_value()
                                           && right->selectionView()->model().interaction()
                                               == CaptureSelectionModel::InteractionKind::none; }));
    EXPECT_FALSE(running->finished);  // a release never confirms
    saveScreenshot(QStringLiteral("all-in-one-selection"));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return running->finished; }));
    ASSERT_FALSE(running->error);
    ASSERT_TRUE(running->value && *running->value);
    const AreaSelectionOutcome outcome = **running->value;
    EXPECT_EQ(outcome.selection.screen.name, QStringLiteral("R"));
    // The frame is in global coordinates. The press lies 180 pixels into R's window, and 1920 +
    // 180 gives the 2100 expected here.
    EXPECT_EQ(outcome.selection.frame, QRectF(2100, 300, 200, 200));
    EXPECT_EQ(outcome.action, CaptureSelectionAction::capture);
    EXPECT_FALSE(outcome.microphoneEnabled);
    EXPECT_TRUE(waitUntil([] { return overlayWindows().empty() && keyboardIsFree(); }));
}

TEST_F(CaptureOverlayX11, EscapeCancelsAndReleasesTheGrabs)
{
    SystemAreaSelector selector(testPlatform(), *m_screens, m_overlays, *m_capture);
    auto running = start(selector.selectArea(CaptureSelectionRequest::scrolling(40)));
    ASSERT_TRUE(overlayIsUp());
    EXPECT_FALSE(keyboardIsFree());  // held while the overlay is up
    saveScreenshot(QStringLiteral("scrolling-hint"));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return running->finished; }));
    ASSERT_FALSE(running->error);
    // Cancelling is an answer and not an error: the task returns normally, with nothing selected.
    EXPECT_EQ(*running->value, std::nullopt);
    EXPECT_TRUE(waitUntil([] { return keyboardIsFree(); }));
    EXPECT_TRUE(overlayWindows().empty());
}

TEST_F(CaptureOverlayX11, ToolbarButtonsConfirmWithTheirActionAndTheCrossCancels)
{
    SystemAreaSelector selector(testPlatform(), *m_screens, m_overlays, *m_capture);
    auto running = start(selector.selectArea(CaptureSelectionRequest::allInOne(true, CapturePreset::freeform())));
    ASSERT_TRUE(overlayIsUp());
    CaptureSelectionWindow* left = overlayOn(QStringLiteral("L"));
    ASSERT_TRUE(dragFromTo({300, 200}, {900, 600}));  // on the other monitor: any monitor can confirm
    CaptureSelectionToolbarController* toolbar = left->selectionView()->toolbar();
    ASSERT_TRUE(waitUntil([toolbar] { return toolbar->actionsGroup()->isVisible(); }));
    // Strip 680 wide, 14 points under the selection, centred on it, once the drag's last motion has arrived.
    waitUntil([toolbar] { return toolbar->actionsGroup()->geometry().top() == 614; }, 15000);
    EXPECT_EQ(toolbar->actionsGroup()->geometry().top(), 614);
    auto* timer = left->findChild<OverlayToolbarButton*>(QStringLiteral("timerButton"));
    ASSERT_TRUE(timer);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(rootCentreOf(timer).x()), QString::number(rootCentreOf(timer).y())}));
    waitUntil([timer] { return timer->isHovered(); }, 15000);
    saveScreenshot(QStringLiteral("all-in-one-toolbar-hover"));
    ASSERT_TRUE(clickButton(timer));
    ASSERT_TRUE(waitUntil([&] { return running->finished; }));
    ASSERT_TRUE(running->value && *running->value);
    // No Return was sent: the button confirms the selection and supplies the action in a single
    // click.
    EXPECT_EQ((*running->value)->action, CaptureSelectionAction::timer);
    EXPECT_EQ((*running->value)->selection.frame, QRectF(300, 200, 600, 400));
    EXPECT_EQ((*running->value)->selection.screen.name, QStringLiteral("L"));

    // The same selector serves a second request once the first has finished.
    auto again = start(selector.selectArea(CaptureSelectionRequest::recording(40, false)));
    ASSERT_TRUE(overlayIsUp());
    CaptureSelectionWindow* right = overlayOn(QStringLiteral("R"));
    ASSERT_TRUE(dragFromTo({2200, 200}, {2600, 500}));
    auto* microphone = right->findChild<OverlayToolbarButton*>(QStringLiteral("microphoneButton"));
    ASSERT_TRUE(waitUntil([microphone] { return microphone->isVisible(); }));
    ASSERT_TRUE(clickButton(microphone));
    // The microphone button only switches its state. The overlay stays up, so the cross can still
    // be clicked afterwards.
    ASSERT_TRUE(waitUntil([microphone] { return microphone->symbolName() == QStringLiteral("mic.fill"); }));
    saveScreenshot(QStringLiteral("recording-toolbar"));
    auto* cross = right->findChild<OverlayToolbarButton*>(QStringLiteral("closeButton"));
    ASSERT_TRUE(clickButton(cross));
    ASSERT_TRUE(waitUntil([&] { return again->finished; }));
    // A selection had been drawn by now, and the cross still discards it.
    EXPECT_EQ(*again->value, std::nullopt);
}

TEST_F(CaptureOverlayX11, PresetsShapeTheSelection)
{
    SystemAreaSelector selector(testPlatform(), *m_screens, m_overlays, *m_capture);
    // 16:9 from the start: a drag of 320 x 200 becomes 356 x 200, extending down from the press.
    auto ratio = start(selector.selectArea(CaptureSelectionRequest::allInOne(true, CapturePreset::aspectRatio(16, 9))));
    ASSERT_TRUE(overlayIsUp());
    CaptureSelectionWindow* left = overlayOn(QStringLiteral("L"));
    EXPECT_EQ(left->selectionView()->toolbar()->presetBadge()->text(), QStringLiteral("16:9   R"));
    ASSERT_TRUE(dragFromTo({100, 100}, {420, 300}));
    ASSERT_TRUE(waitUntil([left] { return left->selectionView()->model().selection().has_value(); }));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return ratio->finished; }));
    ASSERT_TRUE(ratio->value && *ratio->value);
    // The drag is 320 wide, but 16:9 at a height of 200 needs 200 * 16 / 9 = 355.6, rounded to
    // 356. The height is kept and the width grows, since 320 wide would allow a height of only
    // 180.
    EXPECT_EQ((*ratio->value)->selection.frame, QRectF(100, 100, 356, 200));

    // A fixed size is placed centred on a click, here on the secondary monitor.
    auto fixed = start(selector.selectArea(CaptureSelectionRequest::allInOne(true, CapturePreset::fixedSize(512, 512))));
    ASSERT_TRUE(overlayIsUp());
    ASSERT_TRUE(xdotool({"mousemove", "2920", "500"}));
    // The click follows the motion in the overlay's own queue of input.
    saveScreenshot(QStringLiteral("fixed-size-preview"));
    ASSERT_TRUE(xdotool({"click", "1"}));
    CaptureSelectionWindow* right = overlayOn(QStringLiteral("R"));
    ASSERT_TRUE(waitUntil([right] { return right->selectionView()->model().selection().has_value(); }));
    // The Enter key of the keypad has to confirm as Return does.
    ASSERT_TRUE(xdotool({"key", "KP_Enter"}));
    ASSERT_TRUE(waitUntil([&] { return fixed->finished; }));
    ASSERT_TRUE(fixed->value && *fixed->value);
    // Half of 512 is 256, so the click at (2920, 500) puts the top left corner at (2664, 244),
    // with the frame wholly inside R.
    EXPECT_EQ((*fixed->value)->selection.frame, QRectF(2920 - 256, 500 - 256, 512, 512));
}

TEST_F(CaptureOverlayX11, PresetBadgeNamesThePresetInForce)
{
    SystemAreaSelector selector(testPlatform(), *m_screens, m_overlays, *m_capture);
    auto running = start(selector.selectArea(CaptureSelectionRequest::allInOne(true, CapturePreset::aspectRatio(7, 3))));
    ASSERT_TRUE(overlayIsUp());
    CaptureSelectionWindow* right = overlayOn(QStringLiteral("R"));
    // The request asks for 7:3, yet the badge is expected to read Free, and one press of R then
    // steps on to 1:1.
    EXPECT_EQ(right->selectionView()->toolbar()->presetBadge()->text(), QStringLiteral("Free   R"));
    // Delivered directly inside this process, so the badge can be read on the next line. A key
    // sent by xdotool would have to be waited for.
    QTest::keyClick(right->selectionView(), Qt::Key_R);
    EXPECT_EQ(right->selectionView()->toolbar()->presetBadge()->text(), QStringLiteral("1:1   R"));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return running->finished; }));
}

TEST_F(CaptureOverlayX11, ALaterOverlayReusesItsWindowsAndShowsTheScreenOfItsOwnMoment)
{
    const QRect area(2000, 100, 400, 300);  // on R
    const auto shows = [area](const QImage& expected) { return screenShows(area, expected); };
    SystemAreaSelector selector(testPlatform(), *m_screens, m_overlays, *m_capture);

    // Held by pointer so that it can be taken off the screen in the middle of the test.
    auto before = std::make_unique<X11PatternWindow>(X11PatternWindow::Options{area, true, "vx-before", "VxBefore", "Before"});
    ASSERT_TRUE(before->waitUntilShown());
    auto first = start(selector.selectArea(CaptureSelectionRequest::allInOne(false, CapturePreset::freeform())));
    ASSERT_TRUE(overlayIsUp());
    const std::vector<CaptureSelectionWindow*> windows = overlayWindows();
    EXPECT_TRUE(shows(dimmed(before->pattern())));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    // All three are awaited before the next request: the task has ended, the windows are hidden
    // and the keyboard is free. Otherwise overlayIsUp() could be satisfied by remains of the first
    // showing.
    ASSERT_TRUE(waitUntil([&] { return first->finished && overlayWindows().empty() && keyboardIsFree(); }));

    // The screen changes between the two; the kept windows show the new one, never the old frame.
    X11PatternWindow after({area, true, "vx-after", "VxAfter", "After"});
    ASSERT_TRUE(after.waitUntilShown());
    // Removed before the second capture starts and after its replacement is up in the same place,
    // so the old pattern could appear below only if an old frame were shown again.
    before.reset();
    auto second = start(selector.selectArea(CaptureSelectionRequest::allInOne(false, CapturePreset::freeform())));
    ASSERT_TRUE(overlayIsUp());
    std::vector<CaptureSelectionWindow*> reused = overlayWindows();
    std::sort(reused.begin(), reused.end());
    std::vector<CaptureSelectionWindow*> earlier = windows;
    std::sort(earlier.begin(), earlier.end());
    // Equal addresses mean the very same window objects, not just the same number of them.
    EXPECT_EQ(reused, earlier);
    EXPECT_TRUE(shows(dimmed(after.pattern())));
    saveScreenshot(QStringLiteral("reused-windows"));
    CaptureSelectionWindow* right = overlayOn(QStringLiteral("R"));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->geometry(), QRect(1920, 0, 1920, 1080));
    EXPECT_FALSE(right->selectionView()->model().selection().has_value());  // nothing left of the first showing

    ASSERT_TRUE(dragFromTo({2050, 150}, {2250, 350}));
    ASSERT_TRUE(waitUntil([right] { return right->selectionView()->model().selection().has_value()
                                           && right->selectionView()->model().interaction()
                                               == CaptureSelectionModel::InteractionKind::none; }));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return second->finished; }));
    ASSERT_TRUE(second->value && *second->value);
    EXPECT_EQ((*second->value)->selection.frame, QRectF(2050, 150, 200, 200));
    EXPECT_TRUE(waitUntil([] { return overlayWindows().empty() && keyboardIsFree(); }));
}

TEST_F(CaptureOverlayX11, PreparingShowsNothingAndTheFirstOverlayAppearsInThePreparedWindows)
{
    const QRect area(300, 200, 400, 300);  // on L
    X11PatternWindow content({area, true, "vx-content", "VxContent", "Content"});
    ASSERT_TRUE(content.waitUntilShown());
    // Windows that exist already are recorded first, so that the difference taken later holds only
    // those that prepare() adds.
    const std::vector<CaptureSelectionWindow*> before = allOverlayWindows();
    SystemAreaSelector selector(testPlatform(), *m_screens, m_overlays, *m_capture);

    // One monitor at 4 bytes a pixel is 8294400 bytes. Smaller shared mappings are of no interest
    // and are left out by this limit.
    const qint64 monitorBuffer = qint64(1920) * 1080 * 4;
    const std::set<QString> buffersBefore = sharedMappingsOfAtLeast(monitorBuffer);
    selector.prepare();
    pause(200);  // a while in which a prepared window, were it shown, would map
    // The application prepares at start and then sits in the tray all day: a monitor's worth of window buffer
    // each would be most of its memory at rest. The buffers come with the first showing.
    std::set<QString> heldAtRest;
    // Keeps only the mappings that have appeared since the snapshot. Both inputs are sets and so
    // already sorted, as this algorithm requires.
    std::ranges::set_difference(sharedMappingsOfAtLeast(monitorBuffer), buffersBefore,
                                std::inserter(heldAtRest, heldAtRest.end()));
    EXPECT_TRUE(heldAtRest.empty()) << QStringList(heldAtRest.begin(), heldAtRest.end()).join(u'\n').toStdString();
    EXPECT_TRUE(overlayWindows().empty());
    EXPECT_TRUE(keyboardIsFree());
    EXPECT_TRUE(screenShows(area, content.pattern()));  // untouched by the preparation
    const std::vector<CaptureSelectionWindow*> after = allOverlayWindows();
    std::vector<CaptureSelectionWindow*> prepared;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(prepared));
    // One hidden window for each of the two monitors.
    ASSERT_EQ(prepared.size(), 2u);

    auto running = start(selector.selectArea(CaptureSelectionRequest::allInOne(false, CapturePreset::freeform())));
    ASSERT_TRUE(overlayIsUp());
    std::vector<CaptureSelectionWindow*> shown = overlayWindows();
    std::sort(shown.begin(), shown.end());
    // Both lists are sorted by address, so equality means that the prepared windows themselves
    // were shown and no others were made.
    EXPECT_EQ(shown, prepared);
    EXPECT_TRUE(screenShows(area, dimmed(content.pattern())));  // the capture, not what the preparation drew
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return running->finished; }));
    EXPECT_TRUE(waitUntil([] { return overlayWindows().empty() && keyboardIsFree(); }));
}

TEST_F(CaptureOverlayX11, NoScreenIsAnErrorWithoutAWindow)
{
    // The last argument is a function that returns no screen, which makes the selector fail
    // without the session's monitors being changed.
    SystemAreaSelector selector(testPlatform(), *m_screens, m_overlays, *m_capture, [] { return std::optional<Screen>(); });
    auto running = start(selector.selectArea(CaptureSelectionRequest::scrolling(40)));
    ASSERT_TRUE(waitUntil([&] { return running->finished; }));
    // Has to stop the test when there is no error, because rethrowing a null exception pointer is
    // undefined behaviour.
    ASSERT_TRUE(running->error);
    EXPECT_THROW(std::rethrow_exception(running->error), AreaSelectionError);
    EXPECT_TRUE(overlayWindows().empty());
}

TEST_F(CaptureOverlayX11, WindowPickerHighlightsAndPicksTheWindowUnderThePointer)
{
    X11PatternWindow::Options options;
    options.geometry = QRect(2100, 200, 500, 300);
    options.title = QStringLiteral("Pick me");
    X11PatternWindow target(options);
    ASSERT_TRUE(target.waitUntilShown());
    // Read back instead of taken from the options, since a window manager may place the window
    // somewhere else than asked.
    const QRect where = target.rootGeometry();

    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    const ScreenCaptureService service(*platform, *m_screens);
    // A lambda called on the spot waits for the frozen images and lets the result be const. If the
    // freeze fails or takes too long, value_or() gives an empty set of screens. The images and the
    // window list are both taken before the picker exists, so neither can contain its windows.
    const FrozenScreens frozen = [&service] {
        auto running = start(service.freezeScreens());
        waitUntil([&] { return running->finished; });
        return running->value.value_or(FrozenScreens{});
    }();
    const ShareableContent content = ShareableContent::current(platform->windowList(), *m_screens);
    // The pattern window belongs to this test process: no window is left out as our own here.
    CaptureWindowPicker picker(*platform, m_overlays, m_screens->all(), frozen, content.windows, 0);
    auto running = start(picker.pick());
    // Input sent before the picker holds its grab would go to the window beneath it.
    ASSERT_TRUE(waitUntil([&] { return picker.holdsInputGrab(); }));
    ASSERT_TRUE(xdotool({"mousemove", QString::number(where.center().x()), QString::number(where.center().y())}));
    // The click follows the motion in the picker's own queue of input.
    saveScreenshot(QStringLiteral("window-picker"));
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return running->finished; }));
    ASSERT_TRUE(running->value && *running->value);
    EXPECT_EQ((*running->value)->windowID, target.id());
    EXPECT_TRUE(waitUntil([] { return keyboardIsFree(); }));
}

TEST_F(CaptureOverlayX11, CountdownCountsDownAndAnswersTrue)
{
    const Screen right = m_screens->all().at(1);
    SelfTimerHUD hud(testPlatform());
    auto running = start(hud.run(2, CaptureSelection{right, QRectF(2200, 480, 400, 300)}));
    ASSERT_TRUE(hud.window());
    // 18 points over the selection, centred on it.
    EXPECT_EQ(hud.window()->geometry(), QRect(2325, 380, 150, 82));
    EXPECT_EQ(hud.view()->countdownText(), QStringLiteral("2"));
    waitUntil([] { return false; }, 200);
    saveScreenshot(QStringLiteral("countdown"));
    // The view is tested before it is read because it may be gone by the time of a poll, once the
    // countdown has ended.
    ASSERT_TRUE(waitUntil([&] { return hud.view() && hud.view()->countdownText() == QStringLiteral("1"); }, 3000));
    ASSERT_TRUE(waitUntil([&] { return running->finished; }, 3000));
    // The value is an optional, and an empty one does not equal true, so this also fails if the
    // countdown threw instead of answering.
    EXPECT_EQ(running->value, true);
    EXPECT_FALSE(hud.window());
}

TEST_F(CaptureOverlayX11, EscapeInAnotherProgramCancelsTheCountdown)
{
    X11PatternWindow::Options options;
    options.geometry = QRect(200, 200, 300, 200);
    X11PatternWindow other(options);
    ASSERT_TRUE(other.waitUntilShown());
    // Makes this window the one that receives key presses, so the countdown has to notice Escape
    // without having the focus.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(other.id())}));

    SelfTimerHUD hud(testPlatform());
    // Thirty seconds is far longer than the waits in this test, so if it finishes within them, the
    // key ended it and not the clock.
    auto running = start(hud.run(30, CaptureSelection{m_screens->all().at(0), QRectF(100, 100, 400, 300)}));
    // Confirmed before a key is sent; an Escape that came before the watch was in place would go
    // unnoticed.
    ASSERT_TRUE(hud.isWatchingGlobalEscape());
    ASSERT_TRUE(xdotool({"key", "a"}));  // other keys do nothing
    waitUntil([] { return false; }, 200);  // a while in which the key, were it taken, would end the countdown
    EXPECT_FALSE(running->finished);
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return running->finished; }, 3000));
    EXPECT_EQ(running->value, false);
}

TEST_F(CaptureOverlayX11, ClickOnTheCountdownOrDestroyingItAnswersFalse)
{
    auto hud = std::make_unique<SelfTimerHUD>(testPlatform());
    auto clicked = start(hud->run(30, CaptureSelection{m_screens->all().at(0), QRectF(100, 100, 400, 300)}));
    // The click goes through the X server, so the window has to be on the screen first or the
    // click would land on what lies below.
    ASSERT_TRUE(waitUntil([&] { return hud->window() && hud->window()->windowHandle()->isExposed(); }));
    ASSERT_TRUE(clickAt(rootCentreOf(hud->window())));
    ASSERT_TRUE(waitUntil([&] { return clicked->finished; }, 3000));
    EXPECT_EQ(clicked->value, false);

    auto destroyed = std::make_unique<SelfTimerHUD>(testPlatform());
    auto waiting = start(destroyed->run(30, CaptureSelection{m_screens->all().at(0), QRectF(100, 100, 400, 300)}));
    // Destroyed while run() is still suspended. The waiting task has to be resumed with an answer,
    // or whoever awaits it would never go on.
    destroyed.reset();
    ASSERT_TRUE(waitUntil([&] { return waiting->finished; }, 3000));
    EXPECT_EQ(waiting->value, false);
}

TEST_F(CaptureOverlayX11, FrameWindowOutlinesTheRegionAndLetsClicksThrough)
{
    const Screen right = m_screens->all().at(1);
    CaptureFrameWindow frame(right.frame, QRectF(2200, 480, 400, 300), 3, false);
    // Relative to the monitor: 2200 minus R's left edge of 1920 is 280, and y stays the same
    // because R starts at 0.
    EXPECT_EQ(frame.selectionFrame(), QRectF(280, 480, 400, 300));
    frame.show();
    ASSERT_TRUE(waitUntil([&] { return frame.windowHandle() && frame.windowHandle()->isExposed(); }));
    EXPECT_TRUE(frame.windowHandle()->flags() & Qt::WindowTransparentForInput);
    // Without a compositor the window covers the border alone, not the monitor, and draws it around the region
    // (root 2200,480 400 x 300): a light line just outside each edge, the region's own pixels left as they were.
    const QRect region(2200, 480, 400, 300);
    EXPECT_TRUE(frame.geometry().contains(region)) << frame.geometry().x() << "," << frame.geometry().y();
    // Allows at most 6 pixels on either side, the same depth as the strips examined below.
    EXPECT_LE(frame.geometry().width(), region.width() + 12);
    EXPECT_LE(frame.geometry().height(), region.height() + 12);
    // Reads only the first row of the image, as 32-bit pixels, and looks for one brighter than
    // 200. A vertical strip therefore has to be turned on its side before it is passed in.
    const auto light = [](const QImage& line) {
        return std::any_of(reinterpret_cast<const QRgb*>(line.constBits()),
                           reinterpret_cast<const QRgb*>(line.constBits()) + line.width(), [](QRgb p) { return qGray(p) > 200; });
    };
    ScreenGrabber& grabber = testPlatform().stillImageGrabber();
    EXPECT_TRUE(waitUntil([&] {
        // Each strip lies just outside the region. QRect's right() and bottom() are the last
        // pixels inside, here 2200 + 400 - 1 = 2599, so the strip on the right starts one further,
        // at 2600. The left one covers 2194 to 2199. The strips above and below are 1 x 6 and are
        // rotated to 6 x 1.
        return light(grabber.grab(QRect(region.center().x(), region.top() - 6, 1, 6)).transformed(QTransform().rotate(90)))
            && light(grabber.grab(QRect(region.left() - 6, region.center().y(), 6, 1)))
            && light(grabber.grab(QRect(region.right() + 1, region.center().y(), 6, 1)))
            && light(grabber.grab(QRect(region.center().x(), region.bottom() + 1, 1, 6)).transformed(QTransform().rotate(90)));
    }, 5000)) << "the border shows on all four sides";
    // A row across the middle that stops 10 pixels short of both edges, so a light pixel in it
    // could not be the border. It relies on what lies behind the region being darker than the
    // limit.
    EXPECT_FALSE(light(grabber.grab(QRect(region.left() + 10, region.center().y(), region.width() - 20, 1))));
    saveScreenshot(QStringLiteral("frame-window"));
}
