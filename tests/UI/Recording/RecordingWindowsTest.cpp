// The recording's control panel and thumbnail as widgets: their layout, their buttons and the thumbnail's
// replacing and dismissing rules.
#include "Capture/Recording/RecordingConfiguration.h"
#include "Capture/Screens.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"
#include "Utilities/L10n.h"
#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarReadoutColumn.h"
#include "UI/Overlay/OverlayToolbarSpec.h"
#include "UI/QuickAccess/ThumbnailWindow.h"
#include "UI/Recording/RecordingControlPanelView.h"
#include "UI/Recording/VideoThumbnailActionButton.h"
#include "UI/Recording/VideoThumbnailPresenter.h"
#include "UI/Recording/VideoThumbnailView.h"
#include "support/FakeScreenSource.h"
#include "support/QueuedWork.h"

#include <QCoroTimer>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A finished recording with just the fields a thumbnail shows. The duration of 3725.4 seconds is
// 62 minutes and 5.4 seconds, which the thumbnail writes as 62:05, with no hours split off. Tests
// that need frame counts set them on the returned copy.
RecordingResult recordingForThumbnail(const QString& path)
{
    RecordingResult result;
    result.filePath = path;
    result.posterFrame = QImage(1920, 400, QImage::Format_RGB32);  // far wider than the panel: cropped
    // The colour matters to the dropped frames test, which tells the amber warning from the poster
    // by its red and blue.
    result.posterFrame.fill(Qt::darkMagenta);
    result.duration = 3725.4;
    return result;
}

// One screen whose visible frame begins 25 points down and ends at 900, the screen's own bottom. A
// thumbnail of 220 by 165 in the bottom-right corner therefore comes to rest at (1204, 719).
std::shared_ptr<FakeScreenSource> oneScreen()
{
    auto source = std::make_shared<FakeScreenSource>();
    source->addScreen(1, QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875));
    source->setMouseLocation(QPointF(100, 800));
    return source;
}

}  // namespace

TEST(RecordingWindowsTest, ThePanelsGroupsFillTheBarCentredOnWholePoints)
{
    RecordingControlPanelView view(QStringLiteral("00:00"), true);
    view.show();
    // The recording places a window of the configuration's size: the view fills exactly that.
    EXPECT_EQ(view.size(), QSize(333, 68));
    EXPECT_EQ(QSizeF(view.width(), view.height()), RecordingConfiguration().recordingPanelSize);
    EXPECT_EQ(view.barFrame(), QRect(0, 0, 333, 68));
    // The two groups and the gap between them add up to the bar: 178 + 7 + 148 = 333.
    EXPECT_EQ(view.statusGroup()->geometry(), QRect(0, 0, 178, 68));
    EXPECT_EQ(view.actionsGroup()->geometry(), QRect(185, 0, 148, 68));
    // A view wider than the bar keeps it centred, a half point rounded away from zero.
    const std::pair<int, int> wider[] = {{1, 1}, {2, 1}, {3, 2}};
    // The spare width is halved: 1 gives 0.5 and so x = 1, 2 gives exactly 1, 3 gives 1.5 and so
    // 2. The status group starts at the bar's left edge and has to move with it.
    for (const auto& [extra, x] : wider) {
        view.resize(333 + extra, 68);
        EXPECT_EQ(view.barFrame().x(), x) << extra;
        EXPECT_EQ(view.statusGroup()->x(), x) << extra;
    }
}

// Every caption of the recording panel and the scrolling capture's toolbar shows whole, in English and Chinese.
TEST(RecordingWindowsTest, ToolbarCaptionsAreNotCutOff)
{
    for (const char* language : {"en-US", "zh-Hans"}) {
        // Set before the panels are built, so that their captions are made in this language.
        L10n::overridePreferredLanguagesForTesting({QString::fromLatin1(language)});
        const auto expectWhole = [language](QWidget& panel) {
            panel.show();
            // The panel is shown first so that its layout has given the buttons their real widths.
            // The search goes through nested children too, so buttons inside groups are covered.
            for (const OverlayToolbarButton* button : panel.findChildren<OverlayToolbarButton*>())
                EXPECT_LE(button->fittingWidth(), button->width()) << language << " " << button->text().toStdString();
        };
        RecordingControlPanelView recording(QStringLiteral("00:00"), false);
        expectWhole(recording);
        ScrollingCaptureControlPanelView scrolling(true);
        expectWhole(scrolling);  // Auto Scroll
        // The same button changes its caption with the state, so the toolbar is measured again
        // after the switch.
        scrolling.setAutoScrollActive(true);
        expectWhole(scrolling);  // Pause
    }
    // The override is static and would otherwise leave later tests in this process running in
    // Chinese. The checks above are EXPECTs, which carry on after a failure, so this line is still
    // reached.
    L10n::overridePreferredLanguagesForTesting({});
}

TEST(RecordingWindowsTest, TheMicrophoneIndicatorIsNoSwitchAndStopAndDiscardReportOnlyThemselves)
{
    // Declared before the views because their signal handlers write to it by reference. It is
    // shared by all views here and must still be empty when the last one is built, or the exact
    // lists compared at the end would not match.
    QStringList pressed;
    for (const bool microphone : {true, false}) {
        RecordingControlPanelView view(QStringLiteral("00:00"), microphone);
        QObject::connect(&view, &RecordingControlPanelView::stopRequested, [&] { pressed << "stop"; });
        QObject::connect(&view, &RecordingControlPanelView::discardRequested, [&] { pressed << "discard"; });
        view.show();
        OverlayToolbarButton* indicator = view.microphoneButton();
        EXPECT_FALSE(indicator->isEnabled());
        EXPECT_EQ(indicator->symbolName(), microphone ? "mic.fill" : "mic.slash.fill");
        EXPECT_EQ(indicator->emphasis(), microphone ? OverlayToolbarButton::Emphasis::active(OverlayToolbarSpec::recordTint())
                                                    : OverlayToolbarButton::Emphasis::plain());
        // A click on the disabled indicator must set off neither signal, whichever way the
        // microphone flag was given.
        QTest::mouseClick(indicator, Qt::LeftButton);
        EXPECT_TRUE(pressed.isEmpty());
    }
    RecordingControlPanelView view(QStringLiteral("00:07"), false);
    QObject::connect(&view, &RecordingControlPanelView::stopRequested, [&] { pressed << "stop"; });
    QObject::connect(&view, &RecordingControlPanelView::discardRequested, [&] { pressed << "discard"; });
    view.show();
    EXPECT_EQ(view.durationColumn()->value(), "00:07");
    EXPECT_EQ(view.stopButton()->symbolName(), "stop.fill");
    EXPECT_EQ(view.stopButton()->emphasis(), OverlayToolbarButton::Emphasis::danger());
    EXPECT_EQ(view.discardButton()->symbolName(), "trash");
    EXPECT_EQ(view.stopButton()->toolTip(), "Stop");
    EXPECT_EQ(view.discardButton()->toolTip(), "Discard");
    // Comparing the whole list after each click shows that a button adds its own entry and nothing
    // else.
    QTest::mouseClick(view.discardButton(), Qt::LeftButton);
    EXPECT_EQ(pressed, QStringList({"discard"}));
    QTest::mouseClick(view.stopButton(), Qt::LeftButton);
    EXPECT_EQ(pressed, QStringList({"discard", "stop"}));
}

TEST(RecordingWindowsTest, TheThumbnailsActionRowShowsOnlyUnderThePointer)
{
    QStringList pressed;
    VideoThumbnailView view(recordingForThumbnail("/m.mov").posterFrame, QStringLiteral("62:05"));
    QObject::connect(&view, &VideoThumbnailView::playRequested, [&] { pressed << "play"; });
    QObject::connect(&view, &VideoThumbnailView::saveAsRequested, [&] { pressed << "save"; });
    view.resize(220, 165);
    view.show();
    // To cover 440 by 330 the 1920 by 400 poster is scaled by 330 / 400 = 0.825 to 1584 by 330,
    // and 440 of that width is kept.
    EXPECT_EQ(view.displayImage().size(), QSize(440, 330)) << "a wide poster is cropped, never letterboxed";

    // Icons and tips run in parallel, and their order is also the index that actionButtonFrame()
    // takes further down. A button added or moved has to change in both arrays at the same place.
    const char* const icons[] = {"play.fill", "slider.horizontal.3", "folder", "square.and.arrow.down", "xmark"};
    const char* const tips[] = {"Play", "Edit", "Reveal", "Save As\u2026", "Close"};
    for (int index = 0; index < VideoThumbnailView::buttonCount; ++index) {
        const VideoThumbnailActionButton* button = view.button(QString::fromLatin1(icons[index]));
        ASSERT_TRUE(button) << icons[index];
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(tips[index]));
        EXPECT_EQ(button->size(), QSize(28, 28));
    }
    EXPECT_FALSE(view.actionRow()->isVisible()) << "away from the pointer: neither shown nor announced";

    // The event is sent directly, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(110, 80), QPointF(110, 80), QPointF(110, 80));
    QCoreApplication::sendEvent(&view, &enter);
    // The row rises in an animation, so its final place is polled for: 165 - 14 - 40 = 111. The
    // button frames compared below are right only once it has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.actionRow()->y() == 165 - 14 - 40; }, 10000)) << "risen 8 pt";
    EXPECT_TRUE(view.actionRow()->isVisible());
    for (int index = 0; index < VideoThumbnailView::buttonCount; ++index) {
        const VideoThumbnailActionButton* button = view.button(QString::fromLatin1(icons[index]));
        // A button's own position is relative to its parent, so it is mapped to the view before it
        // is compared with a frame given in the view's coordinates.
        EXPECT_EQ(QRect(button->mapTo(&view, QPoint(0, 0)), button->size()),
                  VideoThumbnailView::actionButtonFrame(index, view.size())) << index;
    }
    QTest::mouseClick(view.button("play.fill"), Qt::LeftButton);
    QTest::mouseClick(view.button("square.and.arrow.down"), Qt::LeftButton);
    EXPECT_EQ(pressed, QStringList({"play", "save"}));
}

TEST(RecordingWindowsTest, OneThumbnailAtATimeAndEditDismissesBeforeItsAction)
{
    Screens screens(oneScreen());
    VideoThumbnailPresenter presenter(screens);
    // A QPointer turns null when its window is destroyed, which is how the test sees that a
    // replaced thumbnail is really gone and not merely hidden.
    std::vector<QPointer<ThumbnailWindow>> windows;

    // Each button notes whether the thumbnail was still on screen when it ran.
    struct NotingActions final : VideoThumbnailActions
    {
        NotingActions(VideoThumbnailPresenter& shownBy, QStringList& noted) : presenter(shownBy), log(noted) {}
        QCoro::Task<bool> play() override
        {
            // The presenter is asked at the moment the action runs, and the bool is written as 1
            // or 0. That makes the order of dismissal and action readable from the log.
            log << QString("play shown=%1").arg(presenter.thumbnailWindow() != nullptr);
            co_return true;
        }
        void edit() override { log << QString("edit shown=%1").arg(presenter.thumbnailWindow() != nullptr); }
        QCoro::Task<bool> reveal() override { co_return true; }
        void saveAs() override {}
        VideoThumbnailPresenter& presenter;
        QStringList& log;
    };
    QStringList log;
    const auto actions = std::make_shared<NotingActions>(presenter, log);
    presenter.show(recordingForThumbnail("/a.mov"), actions);
    windows.emplace_back(presenter.thumbnailWindow());
    presenter.show(recordingForThumbnail("/b.mov"), actions);
    windows.emplace_back(presenter.thumbnailWindow());
    ASSERT_TRUE(windows[1]);
    // The second recording gets a window of its own; the first is not reused. The old one may live
    // on for a while as it fades, hence the wait that follows.
    EXPECT_NE(windows[0], windows[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windows[0]; }, 10000)) << "the first one faded out and went";

    // Slot 0 of the bottom-right corner: 16 pt in from the right and the bottom of the visible frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows[1]->pos() == QPoint(1440 - 16 - 220, 900 - 16 - 165); }, 10000));
    auto* view = windows[1]->findChild<VideoThumbnailView*>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->durationText(), "62:05");

    view->button("slider.horizontal.3")->click();
    // Edit runs after the dismissal, so it finds no thumbnail and logs 0.
    EXPECT_EQ(log, QStringList({"edit shown=0"}));
    presenter.show(recordingForThumbnail("/c.mov"), actions);
    // play() finishes without suspending, so its verdict is in before click() returns. The log
    // shows 1 because the thumbnail was still up while it ran, and the check after it can expect
    // the dismissal without waiting.
    presenter.thumbnailWindow()->findChild<VideoThumbnailView*>()->button("play.fill")->click();
    EXPECT_EQ(log, QStringList({"edit shown=0", "play shown=1"}));
    EXPECT_FALSE(presenter.thumbnailWindow());

    // Close with nothing to do still dismisses.
    presenter.show(recordingForThumbnail("/d.mov"), {});
    // This thumbnail was shown with empty actions, so closing must not depend on there being any.
    presenter.thumbnailWindow()->findChild<VideoThumbnailView*>()->button("xmark")->click();
    EXPECT_FALSE(presenter.thumbnailWindow());
}

TEST(RecordingWindowsTest, AThumbnailSaysSoWhenMoreThanOneFrameInTwentyIsMissing)
{
    Screens screens(oneScreen());
    VideoThumbnailPresenter presenter(screens);
    struct Case {
        qint64 expected;
        qint64 dropped;
        QString notice;
    };
    // The limit is tested on the counts, not on the rounded percentage: 45 of 900 is exactly 5%
    // and stays silent, while 46 of 900 is 5.1% and is announced, also as 5%. The text is rounded
    // to the nearest whole: 722 of 840 is 85.95%, shown as 86%. An expected count of 0 gives no
    // notice.
    const std::vector<Case> cases {
        {0, 0, {}},                                   // not counted (an edited movie)
        {900, 45, {}},                                // one in twenty: not yet
        {900, 46, "5% of frames dropped"},
        {840, 722, "86% of frames dropped"},
        {100000, 5001, "5% of frames dropped"},
    };
    for (const Case& c : cases) {
        RecordingResult result = recordingForThumbnail("/a.mov");
        result.expectedVideoFrames = c.expected;
        result.droppedVideoFrames = c.dropped;
        presenter.show(result, {});
        // Each show() replaces the thumbnail of the case before, so the view has to be looked up
        // again after it.
        auto* view = presenter.thumbnailWindow()->findChild<VideoThumbnailView*>();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->notice(), c.notice) << c.expected << " " << c.dropped;
        EXPECT_EQ(view->toolTip().isEmpty(), c.notice.isEmpty());
        // The warning's amber capsule sits under the duration badge, inside the panel.
        const QImage shown = view->grab().toImage();
        // The grabbed image is in device pixels while the layout is in points, so the point (14,
        // 42) is scaled: at a ratio of 2 it reads pixel (28, 84).
        const QColor below = shown.pixelColor(QPoint(14, 10 + 24 + 8) * shown.devicePixelRatio());
        // Amber has much red and little blue. The poster's dark magenta has 128 of each, so it
        // fails both limits and cannot pass for the capsule.
        EXPECT_EQ(below.red() > 150 && below.blue() < 60, !c.notice.isEmpty()) << below.name().toStdString();
    }
}

// Play and Reveal dismiss the thumbnail only once the desktop took the movie; when nothing did, it stays for another
// button. A verdict that comes after a newer recording's thumbnail replaced it leaves the newer one alone.
TEST(RecordingWindowsTest, PlayAndRevealKeepTheThumbnailWhenNothingTookTheMovie)
{
    Screens screens(oneScreen());
    VideoThumbnailPresenter presenter(screens);
    // A desktop that answers after a moment, as a program being started does.
    struct AnsweringActions final : VideoThumbnailActions
    {
        AnsweringActions(int& counted, bool answer) : verdicts(counted), taken(answer) {}
        // Both actions share this coroutine. It touches its own object again after the sleep, so
        // the object must live until the answer is given; the test keeps no reference of its own.
        QCoro::Task<bool> answer()
        {
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
            // Counted just before the answer is returned, so a raised count does not yet mean that
            // the presenter has acted on it.
            ++verdicts;
            co_return taken;
        }
        QCoro::Task<bool> play() override { return answer(); }
        void edit() override {}
        QCoro::Task<bool> reveal() override { return answer(); }
        void saveAs() override {}
        int& verdicts;
        bool taken;
    };
    for (const char* icon : {"play.fill", "folder"}) {
        SCOPED_TRACE(icon);
        // Looks up the current window on each call, so it presses the button of whichever
        // thumbnail is up at that moment.
        const auto press = [&] {
            presenter.thumbnailWindow()->findChild<VideoThumbnailView*>()->button(QString::fromLatin1(icon))->click();
        };
        // Starts at 0 for each icon and lives for one pass of the loop. The coroutines write to it
        // by reference, so every press has to be waited for before the pass ends.
        int verdicts = 0;
        const auto answering = [&verdicts](bool taken) { return std::make_shared<AnsweringActions>(verdicts, taken); };

        presenter.show(recordingForThumbnail("/a.mov"), answering(false));
        const QPointer<ThumbnailWindow> kept = presenter.thumbnailWindow();
        press();
        ASSERT_TRUE(QTest::qWaitFor([&] { return verdicts == 1; }, 10000));
        // The verdict has been counted but may not have reached the presenter. Letting queued work
        // run first gives a wrong dismissal the chance to happen before the check.
        ASSERT_TRUE(queuedWorkRan());
        EXPECT_EQ(presenter.thumbnailWindow(), kept) << "nothing took it: the thumbnail stays";

        // Taken, but only after a newer thumbnail came: the newer one stays.
        presenter.show(recordingForThumbnail("/b.mov"), answering(true));
        press();
        // No event loop runs between the press and this call, so the 50 ms answer for the second
        // recording can only arrive once the third one's thumbnail is up.
        presenter.show(recordingForThumbnail("/c.mov"), answering(true));
        const QPointer<ThumbnailWindow> newest = presenter.thumbnailWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return verdicts == 2; }, 10000));
        ASSERT_TRUE(queuedWorkRan());
        EXPECT_EQ(presenter.thumbnailWindow(), newest);

        // Taken: the thumbnail goes.
        press();
        ASSERT_TRUE(QTest::qWaitFor([&] { return verdicts == 3; }, 10000));
        // Polled for because the dismissal follows the count. It also leaves no thumbnail up for
        // the next icon's pass.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !presenter.thumbnailWindow(); }, 10000));
    }
}
