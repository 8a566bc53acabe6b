/*
 * Exercises the thumbnails shown after a capture on a live X11 display: their place and stacking,
 * their buttons, their return after a restart, and dragging one into another process. The fixture
 * joins a history store, a pin store and the two presenters; a thumbnail gets its history item
 * through a ticket that is either resolved at once or held back by the test. Recording actions
 * note which button was pressed and with which image. The drag test starts this same executable
 * again as the receiver, and the two processes talk through files in the temporary folder.
 */
#include "App/AppPreferences.h"
#include "Capture/Screens.h"
#include "History/CaptureHistoryStore.h"
#include "History/PinStore.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Platform/UserDefaults.h"
#include "Storage/ExportManager.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/Pins/PinnedScreenshotWindow.h"
#include "UI/QuickAccess/ThumbnailImageSource.h"
#include "UI/QuickAccess/ThumbnailOverlayButton.h"
#include "UI/QuickAccess/ThumbnailPresenter.h"
#include "UI/QuickAccess/ThumbnailView.h"
#include "UI/QuickAccess/ThumbnailWindow.h"
#include "support/OverlayX11Session.h"
#include "support/RecordingAlerts.h"
#include "Utilities/L10n.h"

#include "support/TestPlatform.h"
#include "Utilities/WaitForTask.h"
#include "Utilities/WorkerPools.h"

#include <QApplication>
#include <QClipboard>
#include <QCoroTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace QuickAccessThumbnailX11 {

using OverlayX11Session::pause;
using OverlayX11Session::saveScreenshot;
using OverlayX11Session::waitUntil;
using OverlayX11Session::xdotool;

// Global coordinates, as xdotool moves the pointer on the whole screen and not within a window.
QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// Moves the pointer onto one of a thumbnail's buttons and clicks once the hover layer shows it (the buttons are
// hidden until the pointer enters the thumbnail).
bool clickButton(QWidget* button)
{
    // The position can be worked out while the button is still hidden, because a hidden child
    // widget keeps its geometry.
    const QPoint root = centreOf(button);
    if (!xdotool({"mousemove", QString::number(root.x()), QString::number(root.y())}))
        return false;
    // False when the button doesn't show in time, and then no click is sent, so the caller's
    // ASSERT stops the test there.
    return waitUntil([&] { return button->isVisible(); }) && xdotool({"click", "1"});
}

// Returns the program's standard output, which is empty if it fails to start. It polls instead of
// blocking in waitForFinished: xclip may ask this very process for the clipboard, and that request
// is answered only while events are handled.
QByteArray readCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 15000);
    return process.readAllStandardOutput();
}

// The caller picks the colour, which lets captures in one test differ. The white columns are fine
// detail that scaling down would blur.
QImage pattern(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    for (int x = 0; x < width; x += 16)
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, qRgb(255, 255, 255));
    return image;
}

// A window of another process that accepts drops and reports what it received (see DropReceiverProcess below).
class DropReceiver : public QWidget
{
public:
    explicit DropReceiver(QString reportPath)
        : m_reportPath(std::move(reportPath))
    {
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("drop receiver"));
    }

protected:
    // Qt delivers a drop only where the drag has been accepted, so both the enter and the move
    // events accept the proposed action.
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* offered = event->mimeData();
        // Written under another name and renamed at the end: the drag test waits for the final
        // name and so finds a finished report.
        QFile report(m_reportPath + ".tmp");
        report.open(QIODevice::WriteOnly);
        // The report has one "url" line for each URL and then one "png" line with the size. PNG
        // data that is absent or cannot be decoded gives a null image and the line "png 0x0".
        for (const QUrl& url : offered->urls())
            report.write("url " + url.toEncoded() + "\n");
        const QImage image = QImage::fromData(offered->data(QStringLiteral("image/png")), "PNG");
        report.write("png " + QByteArray::number(image.width()) + "x" + QByteArray::number(image.height()) + "\n");
        report.close();
        QFile::rename(m_reportPath + ".tmp", m_reportPath);
        event->acceptProposedAction();
        // Quits a little later and not from inside the handler, so the drop can be completed with
        // the sending process first.
        QTimer::singleShot(100, qApp, &QCoreApplication::quit);
    }

private:
    QString m_reportPath;
};

class QuickAccessThumbnailX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L10n::overridePreferredLanguagesForTesting({"en-US"});
        xdotool({"mousemove", "960", "540"});
        // Both stores are loaded here, after the presenters have been built as members and before
        // a test shows anything.
        history.load();
        pinStore.load(QRectF());
    }

    // Each button notes its name and the image it was given.
    struct NotingActions final : ThumbnailActions
    {
        explicit NotingActions(QuickAccessThumbnailX11Test& test) : t(test) {}
        // Besides noting the call, this one really fills the clipboard, so that tests can read the
        // image back through xclip. The others leave it at the note.
        void copy(const QImage& image) override
        {
            note("copy", image);
            ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), BackgroundImageEncoder(testPools().userInitiated()));
        }
        void save(const QImage& image) override { note("save", image); }
        void annotate(const QImage& image) override { note("annotate", image); }
        void recognizeText(const QImage& image) override { note("ocr", image); }
        void note(const char* call, const QImage& image)
        {
            // Name and image are added together, so one press adds one entry to each list.
            t.calls.append(call);
            t.given.append(image);
        }
        QuickAccessThumbnailX11Test& t;
    };

    std::shared_ptr<ThumbnailActions> recordingActions() { return std::make_shared<NotingActions>(*this); }

    // Waits for the history to take the image and unwraps the item, so it needs a history that
    // accepts captures. Each call makes a new session identifier.
    CaptureHistoryItem record(const QImage& image)
    {
        return *waitForTask(history.record(image, CaptureSession {CaptureSession::makeIdentifier(), CaptureMode::area, {}}, 50, 30));
    }

    // Shows a capture as the capture flow does, bound to its history item.
    ThumbnailWindow* showCapture(const QImage& image)
    {
        // Recorded first, so the ticket is already resolved when the thumbnail opens.
        const CaptureHistoryItem item = record(image);
        const qsizetype before = thumbnails.thumbnails().size();
        thumbnails.show(image, std::nullopt, ImageFormat::png(), CapturePersistenceTicket::resolved(item),
                        recordingActions());
        // Compares the item's id, because an older thumbnail could still be the last in the list.
        // The test for an empty list has to come before last().
        EXPECT_TRUE(waitUntil([&] {
            const auto shown = thumbnails.thumbnails();
            return !shown.isEmpty() && shown.last().historyItemID == item.id && shown.last().window->isVisible();
        }));
        (void)before;
        ThumbnailWindow* window = thumbnails.thumbnails().last().window;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 15000));
        return window;
    }

    // A history admission that finishes when the test sets `release`: with `item`, or with none.
    static std::shared_ptr<CapturePersistenceTicket> ticketReleasedBy(std::shared_ptr<bool> release,
                                                                      std::optional<CaptureHistoryItem> item)
    {
        // The coroutine looks at the flag every 10 milliseconds and gives way in between, so a
        // test can show and click a thumbnail while the ticket is still open. The shared pointer
        // lets test and coroutine see the same flag.
        return CapturePersistenceTicket::pending([release, item]() -> QCoro::Task<std::optional<CaptureHistoryItem>> {
            while (!*release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(10));
            co_return item;
        });
    }

    // Null if the window's content is some other kind of view.
    ThumbnailView* viewOf(ThumbnailWindow* window) { return qobject_cast<ThumbnailView*>(window->contentView()); }

    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Members are built from top to bottom and destroyed in reverse: the stores need the folder,
    // the preferences need the defaults, and the thumbnail presenter needs the pins. Keep that
    // order when adding one.
    QTemporaryDir temporary;
    CaptureHistoryStore history {temporary.path() + "/History", testPools()};
    PinStore pinStore {temporary.path() + "/Pins", testPools()};
    // Held in memory, so a preference changed by one test reaches neither the next test nor the
    // user's own settings.
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences {*defaults};
    RecordingAlerts alerts;
    Screens screens {testPlatform().createScreenSource()};
    PinnedScreenshotPresenter pins {pinStore, &history, alerts, ImageOutput::on(testPools()), screens, &testPlatform()};
    ThumbnailPresenter thumbnails {&preferences, history, &pins, BackgroundImageWriter(testPools().fileWriting()), screens, &testPlatform()};
    QStringList calls;
    QList<QImage> given;  // the images the buttons were given
};

TEST_F(QuickAccessThumbnailX11Test, ACaptureShowsAThumbnailInTheConfiguredCornerAboveOthers)
{
    ThumbnailWindow* window = showCapture(pattern(1920, 1080, qRgb(30, 90, 200)));
    const QRect area = available();
    // right() + 1 and bottom() + 1 are the true edges of a QRect. 236 is the width of 220 plus a
    // margin of 16, and 181 the height of 165 plus 16. In a 1920x1080 area starting at the origin,
    // the corner is at (1684, 899).
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(area.right() + 1 - 236, area.bottom() + 1 - 181));
    EXPECT_EQ(window->size(), QSize(220, 165));
    // The display image is 330 high, twice the window's 165, and keeps the proportions: 1920 * 330
    // / 1080 = 586.7, rounded to 587.
    EXPECT_EQ(viewOf(window)->displayImage().size(), QSize(587, 330));

    const QByteArray state = readCommand("xprop", {"-id", QString::number(window->winId()), "_NET_WM_STATE"});
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.constData();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.constData();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_PAGER")) << state.constData();
    const QByteArray desktop = readCommand("xprop", {"-id", QString::number(window->winId()), "_NET_WM_DESKTOP"});
    // 4294967295 is 0xFFFFFFFF, the desktop number by which a window asks to be on all desktops.
    EXPECT_TRUE(desktop.contains("4294967295")) << desktop.constData();
    // Showing the thumbnail sets this flag on the history item; it is what a restart goes by to
    // bring thumbnails back.
    EXPECT_TRUE(history.item(thumbnails.thumbnails().last().historyItemID.value())->isQuickAccess);

    // The hover layer appears under the pointer and stays out of the way otherwise.
    EXPECT_FALSE(viewOf(window)->isHoverLayerShown());
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centreOf(window).x()), QString::number(centreOf(window).y())}));
    EXPECT_TRUE(waitUntil([&] { return viewOf(window)->isHoverLayerShown(); }));
    saveScreenshot("thumbnail");

    // Bottom left takes effect for the next thumbnail at once.
    preferences.setQuickAccessPosition(QuickAccessPosition::bottomLeft);
    ThumbnailWindow* second = showCapture(pattern(400, 300, qRgb(200, 90, 30)));
    // The new thumbnail sits at the left margin but in the second slot, because the first is still
    // open. With the area's bottom edge at 1080 its top is 1080 - 181 - 181 = 718.
    EXPECT_EQ(second->frameGeometry().topLeft(), QPoint(area.left() + 16, area.bottom() + 1 - 181 - 181));
}

TEST_F(QuickAccessThumbnailX11Test, ButtonsActAndDismiss)
{
    const QImage image = pattern(640, 480, qRgb(20, 160, 90));
    ThumbnailWindow* window = showCapture(image);
    const QString id = thumbnails.thumbnails().last().historyItemID.value();
    ASSERT_TRUE(clickButton(viewOf(window)->button("Copy")));
    ASSERT_TRUE(waitUntil([&] { return thumbnails.thumbnails().isEmpty(); }));
    EXPECT_EQ(calls, QStringList {"copy"});
    // Dismissal clears the flag, so this capture would not come back after a restart.
    EXPECT_FALSE(history.item(id)->isQuickAccess);
    QByteArray png;
    // Asked again until something arrives, because the PNG is encoded on a worker pool and may not
    // be on the clipboard yet.
    waitUntil([&] { return !(png = readCommand("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"})).isEmpty(); });
    EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(640, 480));

    // A null call stands for a button that dismisses the thumbnail without running an action, as
    // "xmark" does.
    struct Press { const char* button; const char* call; };
    for (const Press press : {Press {"Save", "save"}, Press {"scribble.variable", "annotate"}, Press {"doc.viewfinder", "ocr"},
                              Press {"xmark", nullptr}}) {
        // Emptied for each button, so the checks below see this press and none before it.
        calls.clear();
        given.clear();
        ThumbnailWindow* shown = showCapture(image);
        ASSERT_TRUE(clickButton(viewOf(shown)->button(press.button))) << press.button;
        ASSERT_TRUE(waitUntil([&] { return thumbnails.thumbnails().isEmpty(); })) << press.button;
        EXPECT_EQ(calls, press.call ? QStringList {press.call} : QStringList {}) << press.button;
        if (press.call) {
            ASSERT_EQ(given.size(), 1) << press.button;
            // Comparing two QImages also compares their formats, and an image read back from a
            // file may have another one, so it is converted first.
            EXPECT_EQ(given.first().convertToFormat(QImage::Format_RGB32), image) << press.button << ": the full image";
        }
    }

    // Pin makes a pin linked to the thumbnail's history item.
    ThumbnailWindow* pinned = showCapture(image);
    // Read before the click, as the list has no entry left to ask once the thumbnail is gone.
    const QString pinnedID = thumbnails.thumbnails().last().historyItemID.value();
    ASSERT_TRUE(clickButton(viewOf(pinned)->button("pin.fill")));
    // The window and the history flag may come at different moments, so the wait covers both.
    ASSERT_TRUE(waitUntil([&] { return pins.window(pinnedID) && history.item(pinnedID)->isPinned; }));
    EXPECT_EQ(pins.window(pinnedID)->image().size(), image.size());
    EXPECT_TRUE(thumbnails.thumbnails().isEmpty());
    EXPECT_TRUE(pins.linkedPinIDs().contains(pinnedID));
}

TEST_F(QuickAccessThumbnailX11Test, ThumbnailsStackEvictTheOldestAndCloseUpGaps)
{
    preferences.setQuickAccessMaxCount(3);
    const QRect area = available();
    // Slot 0 is the lowest, and each slot takes 165 for the window plus a gap of 16. With a bottom
    // edge of 1080 the tops are 899, 718 and 537.
    const auto topOfSlot = [&](int slot) { return area.bottom() + 1 - 181 - 181 * slot; };
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        showCapture(pattern(300, 200, qRgb(40 * i, 80, 120)));
        ids.append(*thumbnails.thumbnails().last().historyItemID);
    }
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(thumbnails.thumbnails()[slot].window->y(), topOfSlot(slot));

    // A fourth evicts the lowest; the others move down and the new one takes slot 2.
    showCapture(pattern(300, 200, qRgb(250, 250, 0)));
    ids.append(*thumbnails.thumbnails().last().historyItemID);
    // The list runs from the oldest to the newest. With a limit of three, the fourth capture
    // leaves ids 1, 2 and 3 at places 0, 1 and 2.
    const auto shown = thumbnails.thumbnails();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(*shown[0].historyItemID, ids[1]);
    EXPECT_FALSE(history.item(ids[0])->isQuickAccess);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(shown[slot].window->y(), topOfSlot(slot));

    // Closing the middle one moves the top one down by one slot at once.
    ASSERT_TRUE(clickButton(viewOf(shown[1].window)->button("xmark")));
    ASSERT_TRUE(waitUntil([&] { return thumbnails.thumbnails().size() == 2; }));
    // The closed one was ids[2]. ids[1] stays in slot 0, and ids[3] drops from slot 2 to slot 1.
    EXPECT_EQ(thumbnails.thumbnails()[0].window->y(), topOfSlot(0));
    EXPECT_EQ(thumbnails.thumbnails()[1].window->y(), topOfSlot(1));
    EXPECT_EQ(*thumbnails.thumbnails()[1].historyItemID, ids[3]);

    // Deleting a history item closes its thumbnail without a restack gap.
    history.deleteItem(ids[1]);
    ASSERT_TRUE(waitUntil([&] { return thumbnails.thumbnails().size() == 1; }));
    // The remaining thumbnail is ids[3], which has moved down once more, into the slot that ids[1]
    // held.
    EXPECT_EQ(thumbnails.thumbnails()[0].window->y(), topOfSlot(0));
}

TEST_F(QuickAccessThumbnailX11Test, DismissingOneOfTwoThumbnailsOfAnItemKeepsTheFlag)
{
    const QImage image = pattern(300, 200, qRgb(10, 10, 200));
    // Recorded once and shown twice below, so two thumbnails share one quick access flag.
    const CaptureHistoryItem item = record(image);
    thumbnails.show(image, std::nullopt, ImageFormat::png(), CapturePersistenceTicket::resolved(item), {});
    ASSERT_TRUE(waitUntil([&] { return thumbnails.thumbnails().size() == 1 && thumbnails.thumbnails()[0].historyItemID; }));

    // A second thumbnail whose ticket resolves to the same item after it was closed.
    auto opened = std::make_shared<bool>(false);
    thumbnails.show(image, std::nullopt, ImageFormat::png(),
                    CapturePersistenceTicket::pending([opened, item]() -> QCoro::Task<std::optional<CaptureHistoryItem>> {
                        while (!*opened)
                            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
                        co_return item;
                    }),
                    {});
    // The second thumbnail is listed at once, although its ticket has not been answered.
    ASSERT_EQ(thumbnails.thumbnails().size(), 2);
    ThumbnailWindow* second = thumbnails.thumbnails()[1].window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second, 15000));
    // Closed while its ticket is open, so at this point it doesn't yet know which item it stood
    // for.
    ASSERT_TRUE(clickButton(viewOf(second)->button("xmark")));
    ASSERT_TRUE(waitUntil([&] { return thumbnails.thumbnails().size() == 1; }));
    *opened = true;
    ASSERT_TRUE(waitUntil([&] { return thumbnails.thumbnails()[0].historyItemID == item.id; }));
    // The late answer concerns a thumbnail that is gone. Clearing the flag for it would lose the
    // item at the next restart, although the first thumbnail still shows it.
    EXPECT_TRUE(history.item(item.id)->isQuickAccess);
    EXPECT_EQ(thumbnails.thumbnails()[0].historyItemID, item.id);
}

TEST_F(QuickAccessThumbnailX11Test, ThumbnailsReturnAfterARestart)
{
    preferences.setQuickAccessMaxCount(2);
    QStringList ids;
    for (int i = 0; i < 3; ++i)
        ids.append(record(pattern(300, 200, qRgb(60 * i, 0, 0))).id);
    // Set directly on the history, without opening windows, to leave the state an earlier run
    // would have left behind.
    for (const QString& id : ids)
        history.setQuickAccess(id, true);
    // Both files have to go, so that neither the full image nor the small one is left to show.
    QFile::remove(history.storage().root() + "/images/" + ids[1] + ".png");
    QFile::remove(history.storage().root() + "/thumbnails/" + ids[1] + ".jpg");

    // History is newest first: ids[2] and ids[1] are restored, ids[0] is surplus; ids[1] cannot be read.
    waitForTask(thumbnails.restorePersistedOverlays({}));
    const auto shown = thumbnails.thumbnails();
    // The limit of two is applied before the images are read: the unreadable one uses up a place,
    // and ids[0] is not brought in to fill it.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(*shown[0].historyItemID, ids[2]);
    // The surplus item loses its flag, so it won't turn up at a later start either.
    EXPECT_FALSE(history.item(ids[0])->isQuickAccess);
    EXPECT_TRUE(history.item(ids[2])->isQuickAccess);
}

TEST_F(QuickAccessThumbnailX11Test, AThumbnailHoldsItsCaptureOnlyUntilTheHistoryHasItAndCopiesItWhole)
{
    // White lines every 16 pixels: the display image cannot keep them.
    const QImage image = pattern(1920, 1080, qRgb(30, 90, 200));
    struct Case { const char* name; bool recorded; };
    for (const Case testCase : {Case {"recorded in the history", true}, Case {"history off or paused", false}}) {
        SCOPED_TRACE(testCase.name);
        given.clear();
        // The ticket resolves when the test says so: to the item written, or to none.
        auto release = std::make_shared<bool>(false);
        // Left empty in the second case, and the ticket then resolves to no item.
        std::optional<CaptureHistoryItem> item;
        if (testCase.recorded)
            item = record(image);
        thumbnails.show(image, std::nullopt, ImageFormat::png(),
                        ticketReleasedBy(release, item),
                        recordingActions());
        // The thumbnail doesn't wait for the ticket to be answered before it appears.
        ASSERT_EQ(thumbnails.thumbnails().size(), 1);
        // A copy of the entry, which keeps the source within reach for the checks before and after
        // the release.
        const ThumbnailPresenter::PresentedThumbnail shown = thumbnails.thumbnails().last();
        EXPECT_TRUE(shown.source->holdsImage()) << "the capture exists nowhere else yet";
        EXPECT_EQ(viewOf(shown.window)->displayImage().size(), QSize(587, 330));

        *release = true;
        // This turns false with either answer; whether an item came is read from historyItemID on
        // the next line.
        ASSERT_TRUE(waitUntil([&] { return !thumbnails.thumbnails().last().awaitingHistoryItem; })) << "the ticket's answer is heard";
        EXPECT_EQ(thumbnails.thumbnails().last().historyItemID.has_value(), testCase.recorded);
        // With an item, the full image can be read from the history's file and need not stay in
        // memory. Without one, the source holds the sole copy and must keep it.
        EXPECT_EQ(shown.source->holdsImage(), !testCase.recorded) << "once on disk, only the display image is kept";

        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.window, 15000));
        ASSERT_TRUE(clickButton(viewOf(shown.window)->button("Copy")));
        ASSERT_TRUE(waitUntil([&] { return thumbnails.thumbnails().isEmpty(); }));
        ASSERT_EQ(given.size(), 1);
        // Compares each pixel at 1920x1080, which the 587x330 display image could not supply. In
        // the recorded case the image has to come back from the disk.
        EXPECT_EQ(given.first().convertToFormat(QImage::Format_RGB32), image);
        QByteArray png;
        waitUntil([&] { return !(png = readCommand("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"})).isEmpty(); });
        EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), image);
        // The loop above stops at the first output that isn't empty. An image left over from this
        // case would satisfy it in the next one before the new copy arrives.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(waitUntil([&] {
            return readCommand("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"}).isEmpty();
        })) << "the clipboard is empty for the next case";
    }
}

TEST_F(QuickAccessThumbnailX11Test, APinPressedBeforeTheHistoryHasTheCaptureOpensLinkedToItsItem)
{
    const QImage image = pattern(640, 480, qRgb(200, 60, 40));
    struct Case { const char* name; bool recorded; };
    for (const Case testCase : {Case {"recorded in the history", true}, Case {"history off or failed", false}}) {
        SCOPED_TRACE(testCase.name);
        auto release = std::make_shared<bool>(false);
        std::optional<CaptureHistoryItem> item;
        if (testCase.recorded)
            item = record(image);
        // The pin of the first case stays open during the second, so both cases compare with what
        // was there before and not with fixed counts.
        const qsizetype pinsBefore = pins.windows().size();
        const QSet<QString> linkedBefore = pins.linkedPinIDs();
        thumbnails.show(image, std::nullopt, ImageFormat::png(),
                        ticketReleasedBy(release, item),
                        recordingActions());
        ThumbnailWindow* shown = thumbnails.thumbnails().last().window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown, 15000));
        ASSERT_TRUE(clickButton(viewOf(shown)->button("pin.fill")));
        // The thumbnail closes although the ticket is still open; the pin itself comes after the
        // release below.
        ASSERT_TRUE(waitUntil([&] { return thumbnails.thumbnails().isEmpty(); })) << "the thumbnail goes at once";

        *release = true;
        ASSERT_TRUE(waitUntil([&] { return pins.windows().size() == pinsBefore + 1; })) << "the pin opens";
        if (testCase.recorded) {
            // The item is awaited separately from the window, as its flag may be set a little
            // after the pin opens.
            ASSERT_TRUE(waitUntil([&] { return history.item(item->id)->isPinned; })) << "its history item is kept as pinned";
            EXPECT_TRUE(pins.window(item->id));
            EXPECT_TRUE(pins.linkedPinIDs().contains(item->id));
            EXPECT_FALSE(history.item(item->id)->isQuickAccess);
        } else {
            // The pin opens all the same, but the set of linked ids stays as it was.
            EXPECT_EQ(pins.linkedPinIDs(), linkedBefore) << "nothing in the history to link to";
        }
        EXPECT_EQ(pins.windows().last()->image().size(), image.size());
        // Its image is written before the test's folder goes, which would otherwise be made again for it.
        EXPECT_TRUE(waitUntil([&] { return !pins.isPersisting(pins.windows().last()->pinID()); }));
    }
}

TEST_F(QuickAccessThumbnailX11Test, DragOutDeliversTheFileAndThePngToAnotherApplication)
{
    const QImage image = pattern(800, 500, qRgb(150, 30, 150));
    ThumbnailWindow* window = showCapture(image);
    const QString report = temporary.path() + "/drop-report";
    QProcess receiver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The report's path reaches the second process through its environment. There it also tells
    // the receiver's test to run and not skip itself.
    environment.insert("VX_DROP_RECEIVER_REPORT", report);
    receiver.setProcessEnvironment(environment);
    receiver.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DropReceiverProcess.*"});
    // The receiver writes this file once its window is exposed; dragging earlier could end where
    // no window is yet.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(report + ".ready"); }, 20000));
    QFile ready(report + ".ready");
    ASSERT_TRUE(ready.open(QIODevice::ReadOnly));
    // The file holds the centre of the receiver's window as "x y".
    const QList<QByteArray> place = ready.readAll().trimmed().split(' ');
    ASSERT_EQ(place.size(), 2);
    const QPoint target(place[0].toInt(), place[1].toInt());

    const QPoint from = centreOf(window) + QPoint(0, 50);  // on the image, below the pills
    // A first step of 20 pixels goes beyond Qt's default drag distance of 10. The pointer then
    // stops halfway, at the target and 5 pixels further, so the receiver gets another move before
    // the release. The pauses leave time for the two processes to exchange their drag messages.
    const QStringList steps {"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.3",
                             "mousedown", "1", "sleep", "0.2",
                             "mousemove", QString::number(from.x() - 20), QString::number(from.y() - 20), "sleep", "0.3",
                             "mousemove", QString::number((from.x() + target.x()) / 2), QString::number((from.y() + target.y()) / 2), "sleep", "0.3",
                             "mousemove", QString::number(target.x()), QString::number(target.y()), "sleep", "0.3",
                             "mousemove", QString::number(target.x() + 5), QString::number(target.y() + 5), "sleep", "0.3",
                             "mouseup", "1"};
    ASSERT_TRUE(xdotool(steps));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(report); }, 20000));
    QFile received(report);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(received.readAll());
    // The pattern stops at white space. That is enough, because an encoded URL writes a space as
    // %20; toLocalFile turns it back, which is why the path below can contain "Screenshot " with a
    // space.
    const QRegularExpressionMatch url = QRegularExpression("url (file://\\S+)").match(text);
    ASSERT_TRUE(url.hasMatch()) << text.toStdString();
    const QString path = QUrl(url.captured(1)).toLocalFile();
    EXPECT_TRUE(path.contains("/vellumix-drags/Screenshot ")) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".png"));
    // Opened here after the drop, so the file must still be there and hold the capture at full
    // size.
    EXPECT_EQ(QImage(path).size(), QSize(800, 500));
    EXPECT_TRUE(text.contains("png 800x500")) << text.toStdString();
    // Lets the receiver end by itself before its QProcess is destroyed, which would otherwise kill
    // it.
    waitUntil([&] { return receiver.state() == QProcess::NotRunning; }, 10000);
}

// Runs only as the receiving application of the drag test.
TEST(DropReceiverProcess, ReceivesOneDrop)
{
    // In an ordinary run the variable is not set, and the test skips itself without opening a
    // window.
    const QString report = qEnvironmentVariable("VX_DROP_RECEIVER_REPORT");
    if (report.isEmpty())
        GTEST_SKIP() << "started by the drag test only";
    DropReceiver receiver(report);
    receiver.setGeometry(200, 200, 360, 300);
    receiver.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&receiver, 15000));
    // Written aside and renamed, so the drag test never reads a half-written file.
    QFile ready(report + ".ready.part");
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    // Measured after the window is exposed, because the window manager may have put it somewhere
    // other than asked.
    const QPoint centre = receiver.mapToGlobal(receiver.rect().center());
    ready.write(QByteArray::number(centre.x()) + " " + QByteArray::number(centre.y()));
    ready.close();
    ASSERT_TRUE(ready.rename(report + ".ready"));
    // An upper limit of 60 seconds. Normally the drop itself ends the event loop; if none comes,
    // the loop still ends and the check below fails for want of a report.
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_TRUE(QFile::exists(report));
}

}  // namespace QuickAccessThumbnailX11
