/*
 * Drives pin windows on a live X11 display and checks what the screen, the pin store and the
 * history each say afterwards. The fixture's presenter opens the windows and stores them through a
 * PinStore in a temporary folder, while xdotool supplies real pointer input and xprop or the
 * platform reports the X side. Storing is asynchronous: a test waits until isPersisting turns
 * false, or until a pending write is gone, before it reads the index. Some tests build a second
 * store and presenter of their own to make writes fail.
 */
#include "Capture/Screens.h"
#include "History/CaptureHistoryStore.h"
#include "History/PinPlacement.h"
#include "History/PinStore.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Storage/ExportError.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/Pins/PinnedScreenshotWindow.h"
#include "support/InterimCornerNotices.h"
#include "support/OverlayX11Session.h"
#include "support/RecordingAlerts.h"
#include "Utilities/L10n.h"

#include "support/TestPlatform.h"
#include "Utilities/WaitForTask.h"
#include "Utilities/WorkerPools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

#include <xcb/xcb.h>

namespace PinnedScreenshotX11 {

using OverlayX11Session::pause;
using OverlayX11Session::saveScreenshot;
using OverlayX11Session::waitUntil;
using OverlayX11Session::xdotool;

// The coordinates are two separate arguments, so the result can be spliced in right after a
// "mousemove" in a longer xdotool command.
QStringList at(const QPoint& point)
{
    return {QString::number(point.x()), QString::number(point.y())};
}

// Presses at the start, stops halfway and releases at the end, within one xdotool run. From (100,
// 100) to (300, 200) the pointer stops at (200, 150), so the window sees motion in steps and not
// one jump.
bool dragFromTo(const QPoint& from, const QPoint& to)
{
    const QPoint middle = (from + to) / 2;
    // The sleeps give the window time to handle each event before the next; without them the press
    // could arrive before the move to the starting point has been dealt with.
    return xdotool(QStringList {"mousemove"} + at(from) + QStringList {"sleep", "0.2", "mousedown", "1", "sleep", "0.1", "mousemove"}
                   + at(middle) + QStringList {"sleep", "0.1", "mousemove"} + at(to) + QStringList {"sleep", "0.1", "mouseup", "1"});
}

QImage pattern(int width, int height)
{
    // A QImage of a given size starts with undefined pixels, so the fill has to come before the
    // dark columns are drawn.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(240, 200, 40));
    for (int x = 0; x < width; x += 20)
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, qRgb(20, 20, 20));
    return image;
}

class PinnedScreenshotX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixes the language, since tests compare message text such as "Pin failed: ".
        L10n::overridePreferredLanguagesForTesting({"en-US"});
        // The pointer keeps its place from one test to the next, so it is put at a known point
        // before a window opens.
        xdotool({"mousemove", "960", "540"});
        pinStore = std::make_unique<PinStore>(pinsFolder, testPools());
        pinStore->load(QRectF());
        presenter = std::make_unique<PinnedScreenshotPresenter>(*pinStore, &history, alerts, ImageOutput::on(testPools()), screens,
                                                                &testPlatform());
    }

    // The application quits and starts again over the same folders.
    void restart()
    {
        // Index writes are delayed, and the new store can learn the frames from the folder alone,
        // so whatever is pending must reach the disk before the old store goes.
        pinStore->flushNow();
        // The presenter was built on a reference to the store, so it goes first. The history store
        // is not rebuilt: its flags carry over in memory.
        presenter.reset();
        pinStore.reset();
        pinStore = std::make_unique<PinStore>(pinsFolder, testPools());
        pinStore->load(QRectF());
        presenter = std::make_unique<PinnedScreenshotPresenter>(*pinStore, &history, alerts, ImageOutput::on(testPools()), screens,
                                                                &testPlatform());
    }

    // Returns once the window is exposed and the attempt to store it has ended, so callers may
    // read the index right away. It uses EXPECT because ASSERT needs a function returning void; a
    // null window is therefore recorded as a failure and still returned.
    PinnedScreenshotWindow* pinAndWait(const QImage& image, const QString& id, bool linked)
    {
        presenter->pin(image, id, linked);
        PinnedScreenshotWindow* window = presenter->window(id);
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window, 15000));
        EXPECT_TRUE(waitUntil([&] { return !presenter->isPersisting(id); }));
        return window;
    }

    // The order of these members matters: the folder's path feeds the members below it, and
    // destruction runs in reverse, so the presenter goes before the store and the folder goes
    // last.
    QTemporaryDir temporary;
    QString pinsFolder = temporary.path() + "/Pins";
    CaptureHistoryStore history {temporary.path() + "/History", testPools()};
    RecordingAlerts alerts;
    Screens screens {testPlatform().createScreenSource()};
    std::unique_ptr<PinStore> pinStore;
    std::unique_ptr<PinnedScreenshotPresenter> presenter;
};

TEST_F(PinnedScreenshotX11Test, APinOpensCentredAtItsSizeMovesResizesFadesClosesAndComesBack)
{
    const QImage image = pattern(3000, 2000);
    PinnedScreenshotWindow* window = pinAndWait(image, "PIN-A", false);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected size is computed from the screen's work area, so the test doesn't depend on one
    // display resolution.
    const QSizeF expected = PinPlacement::initialWindowSize({3000, 2000}, {double(area.width()), double(area.height())});
    EXPECT_EQ(window->size(), QSize(int(std::lround(expected.width())), int(std::lround(expected.height()))));
    // One pixel of slack, because QRect::center() rounds to whole pixels when a side is even.
    EXPECT_NEAR(window->geometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(window->geometry().center().y(), area.center().y(), 1);
    ASSERT_EQ(pinStore->index().pins.size(), 1);
    // Asks the X server through xprop for the state the window really has, and not Qt for the
    // flags it was given.
    const QByteArray state = [&] {
        QProcess xprop;
        xprop.start("xprop", {"-id", QString::number(window->winId()), "_NET_WM_STATE"});
        xprop.waitForFinished();
        return xprop.readAllStandardOutput();
    }();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.constData();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.constData();

    // Hovering shows Copy, Save and Close 10 points from the top-right corner.
    const QPoint centre = window->mapToGlobal(window->rect().center());
    ASSERT_TRUE(xdotool(QStringList {"mousemove"} + at(centre)));
    ASSERT_TRUE(waitUntil([&] { return window->isHoverGroupShown(); }));
    QToolButton* close = window->button("xmark");
    saveScreenshot("pin");
    // QRect::right() is the last column inside, so a 10-pixel margin gives x = width - 1 - 10. In
    // a window 600 wide that is 589.
    EXPECT_EQ(close->parentWidget()->geometry().topRight(), QPoint(window->width() - 11, 10));

    // Moving by the body: the store hears of it after the delayed write.
    const QRect before = window->geometry();
    ASSERT_TRUE(dragFromTo(centre + QPoint(-100, 40), centre + QPoint(-300, 140)));
    // The two ends of the drag differ by (-200, 100), and the window must move by just that.
    ASSERT_TRUE(waitUntil([&] { return window->geometry().topLeft() == before.topLeft() + QPoint(-200, 100); }));
    // Both conditions are needed: no write left pending, and the index holding the frame the
    // window has now.
    ASSERT_TRUE(waitUntil([&] { return !pinStore->hasPendingWrite() && pinStore->index().pins[0].frame() == window->frame(); }));

    // Resizing from the right edge keeps the image's proportions and is reported once, at the end.
    const QRect moved = window->geometry();
    // Two pixels inside the last column, so the press lands on the window's own edge and not
    // beside it.
    const QPoint rightEdge(moved.right() - 2, moved.center().y());
    ASSERT_TRUE(dragFromTo(rightEdge, rightEdge + QPoint(150, 0)));
    ASSERT_TRUE(waitUntil([&] { return window->width() == moved.width() + 150; }));
    // The 3000x2000 image has a ratio of 1.5, so 150 more in width brings about 100 more in
    // height. The tolerance covers rounding to whole pixels.
    EXPECT_NEAR(double(window->width()) / window->height(), 1.5, 0.01);
    EXPECT_EQ(window->geometry().topLeft(), moved.topLeft());
    ASSERT_TRUE(waitUntil([&] { return pinStore->index().pins[0].frame() == window->frame(); }));

    // The wheel makes it translucent, step by step.
    ASSERT_TRUE(xdotool(QStringList {"mousemove"} + at(window->mapToGlobal(window->rect().center())) + QStringList {"click", "5"}));
    // Button 5 is a wheel step down in X11. One step takes the opacity from 1.0 to 0.9.
    ASSERT_TRUE(waitUntil([&] { return window->windowOpacity() < 1.0; }));
    EXPECT_NEAR(window->windowOpacity(), 0.9, 0.01);

    // Close goes to the recently closed queue with the last frame; restoring brings it back there.
    const QRectF lastFrame = window->frame();
    ASSERT_TRUE(xdotool(QStringList {"mousemove"} + at(close->mapToGlobal(close->rect().center()))));
    // The click is sent apart from the move, once the hover group is up, so that it lands on the
    // Close button.
    ASSERT_TRUE(waitUntil([&] { return window->isHoverGroupShown(); }));
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return presenter->windows().isEmpty(); }));
    ASSERT_EQ(pinStore->index().recentlyClosed.size(), 1);
    EXPECT_EQ(pinStore->index().recentlyClosed[0].frame(), lastFrame);
    EXPECT_TRUE(pinStore->index().pins.isEmpty());

    presenter->restoreMostRecentlyClosed();
    // Looked up again by id: the earlier pointer belonged to the window that was closed.
    PinnedScreenshotWindow* restored = presenter->window("PIN-A");
    ASSERT_TRUE(restored);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(restored, 15000));
    EXPECT_EQ(restored->frame(), lastFrame);
    EXPECT_TRUE(pinStore->index().recentlyClosed.isEmpty());
}

TEST_F(PinnedScreenshotX11Test, PinsSurviveARestartWithTheirGeometryAndHistoryFlags)
{
    const CaptureHistoryItem item = *waitForTask(history.record(pattern(600, 400), std::nullopt, 50, 30));
    // A linked pin carries the id of its history item, which is how the item's isPinned flag and
    // the window are matched below.
    PinnedScreenshotWindow* linked = pinAndWait(pattern(600, 400), item.id, true);
    EXPECT_TRUE(history.item(item.id)->isPinned);
    PinnedScreenshotWindow* loose = pinAndWait(pattern(300, 300), "LOOSE", false);
    linked->setFrame({100, 120, 450, 300});
    loose->setFrame({900, 500, 200, 200});
    pause(50);
    // The frames are read back after a short pause and not taken from the values set above, so the
    // comparison after the restart is with what the windows really had.
    const QRectF linkedFrame = linked->frame();
    const QRectF looseFrame = loose->frame();
    PinnedScreenshotWindow* broken = pinAndWait(pattern(200, 100), "BROKEN", false);
    (void)broken;

    restart();
    // The index still lists three pins, but the picture of one is gone. Restoring must then bring
    // back two windows and carry on past the broken entry.
    QFile::remove(pinsFolder + "/images/BROKEN.png");
    // Clearing the flag proves that restoring sets it again; otherwise the check below would pass
    // on the old value.
    history.setPinned(item.id, false);
    waitForTask(presenter->restorePersistedPins());
    ASSERT_EQ(presenter->windows().size(), 2);
    ASSERT_TRUE(presenter->window(item.id) && presenter->window("LOOSE"));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(presenter->window("LOOSE"), 15000));
    EXPECT_EQ(presenter->window(item.id)->frame(), linkedFrame);
    EXPECT_EQ(presenter->window("LOOSE")->frame(), looseFrame);
    EXPECT_TRUE(history.item(item.id)->isPinned);
    EXPECT_TRUE(presenter->linkedPinIDs().contains(item.id));
    // The entry without a picture has left the index too, so it won't be tried again at the next
    // start.
    EXPECT_EQ(pinStore->index().pins.size(), 2);

    // Deleting the history item closes its pin without queueing it.
    history.deleteItem(item.id);
    ASSERT_TRUE(waitUntil([&] { return presenter->windows().size() == 1; }));
    EXPECT_TRUE(pinStore->index().recentlyClosed.isEmpty());
    EXPECT_FALSE(QFile::exists(pinsFolder + "/images/" + item.id + ".png"));

    // Unpinning closes without queueing and forgets the image.
    presenter->unpin("LOOSE");
    EXPECT_TRUE(presenter->windows().isEmpty());
    // Equal to a default index, so neither an open pin nor a recently closed one is left.
    EXPECT_EQ(pinStore->index(), PinStoreIndex {});
}

TEST_F(PinnedScreenshotX11Test, PinningAnOpenIdOnlyRaisesItAndAFailedWriteIsReported)
{
    PinnedScreenshotWindow* window = pinAndWait(pattern(400, 300), "SAME", false);
    // The second image has another size on purpose: had it replaced the first, the window's image
    // would now be 10x10 instead of 400x300.
    presenter->pin(pattern(10, 10), "SAME", false);
    EXPECT_EQ(presenter->windows().size(), 1);
    EXPECT_EQ(presenter->window("SAME"), window);
    EXPECT_EQ(window->image().size(), QSize(400, 300));

    // A store whose folder cannot be written: nothing is kept and the user is told. The pin, the picture's only
    // copy, stays on screen.
    QTemporaryDir blocked;
    // A plain file takes the name "Pins", so the folder "Pins/Inner" cannot be created beneath it,
    // whatever rights the test runs with.
    QFile blocker(blocked.path() + "/Pins");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PinStore brokenStore(blocked.path() + "/Pins/Inner", testPools());
    brokenStore.load(QRectF());
    PinnedScreenshotPresenter brokenPresenter(brokenStore, &history, alerts, ImageOutput::on(testPools()), screens, nullptr, nullptr);
    brokenPresenter.pin(pattern(100, 50), "FAILS", false);
    // isPersisting turns false after a failure as well as after a success, so this wait says only
    // that the attempt is over.
    ASSERT_TRUE(waitUntil([&] { return !brokenPresenter.isPersisting("FAILS"); }));
    ASSERT_EQ(brokenPresenter.windows().size(), 1);
    EXPECT_EQ(brokenPresenter.windows().first()->image().size(), QSize(100, 50));
    ASSERT_EQ(alerts.warnings.size(), 1);
    EXPECT_TRUE(alerts.warnings[0].startsWith("Pin failed: "));
    EXPECT_EQ(brokenStore.index(), PinStoreIndex {});
}

// A full disk under a pin that is its picture's only copy: the person is told once, and the pin is stored at the
// next move once there is room, or at quit.
TEST_F(PinnedScreenshotX11Test, APinNotStoredIsStoredAtItsNextMoveOrAtQuit)
{
    // Shared and atomic, because the writer may read the flag on a pool thread while the test
    // changes it here. The writer holds its own reference to it.
    auto diskFull = std::make_shared<std::atomic<bool>>(true);
    PinStoreOptions options;
    // Throws before touching the file while the flag is set, and otherwise writes as the store
    // would by default. One store can thus go from failing to working.
    options.writeImage = [diskFull](const QImage& image, const QString& path, const ImageFormat& format) {
        if (*diskFull)
            throw ExportError::diskFull();
        BackgroundImageWriter::defaultWrite(image, path, format);
    };
    const QString folder = temporary.path() + "/FullPins";
    PinStore store(folder, testPools(), options);
    store.load(QRectF());
    PinnedScreenshotPresenter pins(store, &history, alerts, ImageOutput::on(testPools()), screens, &testPlatform());
    const auto pinUnstored = [&](const QString& id) {
        pins.pin(pattern(400, 300), id, false);
        PinnedScreenshotWindow* window = pins.window(id);
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window, 15000));
        EXPECT_TRUE(waitUntil([&] { return !pins.isPersisting(id); }));
        return window;
    };
    // Reads the window's position at each call, so a second move grips it where the first one left
    // it.
    const auto moveBy = [](PinnedScreenshotWindow* window, const QPoint& offset) {
        const QPoint grip = window->geometry().center();
        return dragFromTo(grip, grip + offset);
    };

    PinnedScreenshotWindow* moved = pinUnstored("MOVED");
    ASSERT_TRUE(moved);
    ASSERT_EQ(alerts.warnings.size(), 1);
    EXPECT_TRUE(alerts.warnings[0].startsWith("Pin failed: "));
    EXPECT_TRUE(store.index().pins.isEmpty());
    ASSERT_TRUE(moveBy(moved, QPoint(-120, -80)));  // still no room
    ASSERT_TRUE(waitUntil([&] { return !pins.isPersisting("MOVED"); }));
    EXPECT_TRUE(store.index().pins.isEmpty());
    // The move tried to store the pin again and failed again, yet the count of warnings stays at
    // one.
    EXPECT_EQ(alerts.warnings.size(), 1) << "told once";

    *diskFull = false;
    ASSERT_TRUE(moveBy(moved, QPoint(100, 60)));
    // Waits for the index entry as well as the end of persisting, since a failed attempt would
    // satisfy the second alone.
    ASSERT_TRUE(waitUntil([&] { return store.index().pins.size() == 1 && !pins.isPersisting("MOVED"); }));
    EXPECT_TRUE(QFile::exists(folder + "/images/MOVED.png"));

    *diskFull = true;
    ASSERT_TRUE(pinUnstored("AT-QUIT"));
    EXPECT_EQ(store.index().pins.size(), 1);
    *diskFull = false;
    // The index is checked straight after this call with no wait in between, so the pin has to be
    // stored by the time it returns, as quitting requires.
    pins.storeUnstoredNow();
    ASSERT_EQ(store.index().pins.size(), 2);
    EXPECT_EQ(store.index().pins.last().id, QStringLiteral("AT-QUIT"));
    EXPECT_TRUE(QFile::exists(folder + "/images/AT-QUIT.png"));
    // One warning for each of the two pins. The failed retry and the later successes added none.
    EXPECT_EQ(alerts.warnings.size(), 2);
}

TEST_F(PinnedScreenshotX11Test, APinStaysWhereItShowsWhenQtHearsOfAnInterimCornerAsItIsMapped)
{
    // Set up before the pin opens, so that it is there for the first map. The callback answers
    // with a size for the presenter's own windows and with nothing for others.
    InterimCornerNotices notices([this](xcb_window_t id) -> std::optional<QSize> {
        for (PinnedScreenshotWindow* open : presenter->windows()) {
            if (open->winId() == id)
                return open->size();
        }
        return std::nullopt;
    });
    // Collects the frames at each change of the index. A corner stored briefly and then
    // overwritten would not show in the final index, but it would show here.
    QList<QRectF> storedFrames;
    QObject::connect(pinStore.get(), &PinStore::indexChanged, [&] {
        for (const StoredPin& pin : pinStore->index().pins)
            storedFrames << pin.frame();
    });
    PinnedScreenshotWindow* window = pinAndWait(pattern(1600, 900), "CORNER", false);
    ASSERT_TRUE(window);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centred = window->geometry().topLeft();
    // Once with the pin's first map, and again each time it shows after a capture left it out.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        // The first round checks the map made by pinAndWait; the second hides and shows the window
        // to get another.
        if (showing > 0) {
            window->hide();
            pause(100);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 15000));
        }
        ASSERT_TRUE(waitUntil([&] { return testPlatform().windowPosition(window->winId()).has_value(); }));
        // The platform's answer and Qt's geometry are compared separately with the same point,
        // because the two can disagree after a misleading notice.
        EXPECT_EQ(testPlatform().windowPosition(window->winId()), centred) << "the pin shows where it was put";
        EXPECT_EQ(window->geometry().topLeft(), centred) << "and Qt knows it";
        EXPECT_NEAR(window->geometry().center().x(), area.center().x(), 1);
        ASSERT_TRUE(waitUntil([&] { return !pinStore->hasPendingWrite(); }));
        ASSERT_EQ(pinStore->index().pins.size(), 1);
        EXPECT_EQ(pinStore->index().pins[0].frame(), window->frame());
    }
    EXPECT_EQ(notices.sent(), 2) << "the window manager framed the pin at each map";
    for (const QRectF& stored : storedFrames)
        EXPECT_EQ(stored, window->frame()) << "the store never held the corner";

    // A drag moves the pin from where it stands, not from the corner.
    const QPoint centre = window->mapToGlobal(window->rect().center());
    ASSERT_TRUE(dragFromTo(centre, centre + QPoint(-120, 60)));
    // With Qt believing in a wrong corner, the drag would start from there and the window would
    // end up somewhere other than (-120, 60) from its centred place.
    EXPECT_TRUE(waitUntil([&] { return window->geometry().topLeft() == centred + QPoint(-120, 60); }))
        << window->geometry().x() << "," << window->geometry().y();
    EXPECT_TRUE(waitUntil([&] {
        return testPlatform().windowPosition(window->winId()) == std::optional<QPoint>(centred + QPoint(-120, 60));
    }));
}

}  // namespace PinnedScreenshotX11
