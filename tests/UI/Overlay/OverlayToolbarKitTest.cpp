/*
 * Drives a CaptureSelectionView and single toolbar widgets with simulated mouse and key events,
 * then reads back what they show. A drag reaches the view's model as a selection, the toolbar
 * places itself and fills its size fields from that selection, and typed sizes flow back into it.
 * Outcomes leave the view as the confirmed and cancelled signals, which the tests catch in
 * lambdas. Tests that type into the view or its fields first activate the window and wait for
 * that, because keyboard focus depends on it. No widget is shared between tests.
 */
#include "UI/Overlay/CaptureSelectionToolbarController.h"
#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/CaptureSelectionView.h"
#include "UI/Overlay/OverlayHintBadge.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarDivider.h"
#include "UI/Overlay/OverlayToolbarMetricColumn.h"
#include "UI/Overlay/SymbolImage.h"
#include "UI/Overlay/ToolbarSettingsCluster.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// The toolbar kit and the selection view in offscreen windows, driven with simulated input.

namespace {

// Flattens the toolbar into tooltips, with "|" for each divider, so that one comparison covers
// order and grouping together. An item that is neither a button nor a divider is skipped, so the
// list says nothing about such items.
std::vector<QString> actionButtonNames(CaptureSelectionToolbarController* toolbar)
{
    std::vector<QString> names;
    for (const OverlayToolbarLayout::Item& item : toolbar->actionItems()) {
        if (auto* button = qobject_cast<OverlayToolbarButton*>(item.view))
            names.push_back(button->toolTip());
        else if (qobject_cast<OverlayToolbarDivider*>(item.view))
            names.push_back(QStringLiteral("|"));
    }
    return names;
}

}  // namespace

TEST(OverlayToolbarKit, AllInOneToolbarOffersTheActionsInGroups)
{
    CaptureSelectionView view(QSize(1920, 1080), CaptureSelectionRequest::allInOne(false, CapturePreset::freeform()), {}, 1, {});
    const std::vector<QString> expected = {"Capture Area", "Capture Full Screen", "Capture Window",
                                           "Capture Scrolling Content", "Timer", "|", "OCR", "|", "Recording"};
    EXPECT_EQ(actionButtonNames(view.toolbar()), expected);
    auto* record = view.findChild<OverlayToolbarButton*>(QStringLiteral("recordButton"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->emphasis().kind, OverlayToolbarButton::Emphasis::Kind::accent);
    // The view is never shown in this test, so isVisible() would be false whatever the badge's
    // state. isVisibleTo() asks whether the badge would appear along with the view.
    EXPECT_FALSE(view.toolbar()->presetBadge()->isVisibleTo(&view));
}

TEST(OverlayToolbarKit, ToolbarAppearsWithASelectionAndSitsUnderIt)
{
    CaptureSelectionView view(QSize(1920, 1080), CaptureSelectionRequest::allInOne(true, CapturePreset::freeform()), {}, 1, {});
    view.show();
    CaptureSelectionToolbarController* toolbar = view.toolbar();
    EXPECT_TRUE(toolbar->helperBadge()->isVisible());
    EXPECT_FALSE(toolbar->actionsGroup()->isVisible());
    EXPECT_EQ(toolbar->presetBadge()->text(), QStringLiteral("Free   R"));
    EXPECT_EQ(toolbar->presetBadge()->geometry().top(), 18);  // 44 under the top edge, 26 high

    // Dragged from the bottom left to the top right, so the selection has to be normalised: x runs
    // from 100 to 500 and y from 400 to 700, which gives the rectangle (100, 400, 400, 300).
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 700));
    QTest::mouseMove(&view, QPoint(500, 400));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(500, 400));
    ASSERT_EQ(view.model().selection(), QRectF(100, 400, 400, 300));
    EXPECT_FALSE(toolbar->helperBadge()->isVisible());
    EXPECT_TRUE(toolbar->actionsGroup()->isVisible());
    // Under the selection, kept 16 points inside the left edge; seven actions at least 64 wide each (wider
    // where a caption needs it) and the size cluster.
    const std::optional<QRectF> strip = toolbar->controlStripFrame();
    ASSERT_TRUE(strip);
    // The selection ends at y = 400 + 300 = 700, so a top of 714 leaves a gap of 14 below it.
    EXPECT_EQ(QPointF(strip->left(), strip->top()), QPointF(16, 714));
    EXPECT_EQ(strip->height(), 68);
    // Only a lower bound, since caption widths depend on the font. Seven buttons of 64 account for
    // 448 of the 680.
    EXPECT_GE(strip->width(), 680);
    EXPECT_EQ(toolbar->settings()->widthColumn()->text(), QStringLiteral("400"));
    EXPECT_EQ(toolbar->settings()->heightColumn()->text(), QStringLiteral("300"));

    // A press on the panel's background starts no new selection.
    const QPoint onPanel = toolbar->actionsGroup()->geometry().topLeft() + QPoint(3, 30);
    // The click is sent to the view itself and not to the panel widget, so it is the view's own
    // press handling that has to leave the selection alone.
    QTest::mouseClick(&view, Qt::LeftButton, {}, onPanel);
    EXPECT_EQ(view.model().selection(), QRectF(100, 400, 400, 300));
}

TEST(OverlayToolbarKit, TypedWidthResizesTheSelectionAndKeysConfirmOrCancel)
{
    CaptureSelectionView view(QSize(1920, 1080), CaptureSelectionRequest::allInOne(false, CapturePreset::freeform()), {}, 1, {});
    view.show();
    view.activateWindow();
    // A field gets keyboard focus only in an active window, so the test stops here if activation
    // fails instead of failing later at the typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    std::optional<std::pair<QRectF, CaptureSelectionAction>> confirmed;
    int cancels = 0;
    // The optional stays empty until the signal arrives, which lets the test tell "not confirmed"
    // from "confirmed with some rectangle".
    QObject::connect(&view, &CaptureSelectionView::confirmed,
                     [&](const QRectF& rect, bool, CaptureSelectionAction action) { confirmed = std::pair(rect, action); });
    QObject::connect(&view, &CaptureSelectionView::cancelled, [&] { ++cancels; });

    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_FALSE(confirmed);  // nothing to confirm yet

    // Gives the selection (1500, 500, 300, 200), close enough to the right edge that the wider
    // size typed below no longer fits at its x.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(1500, 700));
    QTest::mouseMove(&view, QPoint(1800, 500));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(1800, 500));
    OverlayToolbarMetricColumn* width = view.toolbar()->settings()->widthColumn();
    width->numberField()->setFocus();
    // Selecting the old 300 first makes the typed digits replace it. The letters among the keys
    // have to be dropped, so "6a0b0" leaves 600.
    width->numberField()->selectAll();
    QTest::keyClicks(width->numberField(), QStringLiteral("6a0b0"));
    EXPECT_EQ(width->text(), QStringLiteral("600"));
    view.toolbar()->updateMetrics(QRectF(0, 0, 1, 1));  // the owner's value does not overwrite typing
    EXPECT_EQ(width->text(), QStringLiteral("600"));
    QTest::keyClick(width->numberField(), Qt::Key_Return);
    // From x = 1500 a width of 600 would reach 2100, past the 1920 edge, so x becomes 1920 - 600 =
    // 1320. The top and the height of 200 stay as they were.
    EXPECT_EQ(view.model().selection(), QRectF(1320, 500, 600, 200));  // shifted left to fit

    // Return in the field applied the number, whereas this key goes to the view and confirms.
    // Key_Enter is the keypad's key, distinct from Key_Return.
    QTest::keyClick(&view, Qt::Key_Enter);
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->first, QRectF(1320, 500, 600, 200));
    EXPECT_EQ(confirmed->second, CaptureSelectionAction::capture);
    // The view still takes keys after confirming, so Escape is reported even now, and exactly
    // once.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
}

// A drag over the whole screen ends on its last pixels, one short of its size; both sizes are then typed in one go,
// Tab taking the focus from the width on to the height (and Shift+Tab back).
TEST(OverlayToolbarKit, BothSizesAreTypedInOneGoWithTab)
{
    CaptureSelectionView view(QSize(1920, 1080), CaptureSelectionRequest::allInOne(false, CapturePreset::freeform()), {}, 1, {});
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // Through the model: QTest takes a press at (0, 0) for one at the widget's centre.
    view.model().press(QPointF(0, 0));
    view.model().drag(QPointF(1919, 1079));
    view.model().release(QPointF(1919, 1079));
    ASSERT_EQ(view.model().selection(), QRectF(0, 0, 1919, 1079));
    OverlayToolbarMetricColumn* width = view.toolbar()->settings()->widthColumn();
    OverlayToolbarMetricColumn* height = view.toolbar()->settings()->heightColumn();

    width->numberField()->setFocus();
    width->numberField()->selectAll();
    QTest::keyClicks(width->numberField(), QStringLiteral("1920"));
    QTest::keyClick(width->numberField(), Qt::Key_Tab);
    EXPECT_TRUE(height->numberField()->hasFocus());
    // Typed without selectAll(): arriving by Tab has to leave the old 1079 selected, or the new
    // digits would be added to it.
    QTest::keyClicks(height->numberField(), QStringLiteral("1080"));
    QTest::keyClick(height->numberField(), Qt::Key_Return);
    EXPECT_EQ(view.model().selection(), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(height->text(), QStringLiteral("1080"));
    EXPECT_TRUE(view.hasFocus()) << "Return gives the keyboard back to the overlay";

    height->numberField()->setFocus();
    height->numberField()->selectAll();
    QTest::keyClicks(height->numberField(), QStringLiteral("500"));
    // No Return is pressed from here on. Leaving a field with Tab or Shift+Tab has to be enough to
    // apply its number, or the 700 x 500 expected at the end would not be reached.
    QTest::keyClick(height->numberField(), Qt::Key_Backtab);
    EXPECT_TRUE(width->numberField()->hasFocus());
    QTest::keyClicks(width->numberField(), QStringLiteral("700"));
    QTest::keyClick(width->numberField(), Qt::Key_Tab);
    EXPECT_EQ(view.model().selection(), QRectF(0, 0, 700, 500));  // the top edge kept, the left one too
}

TEST(OverlayToolbarKit, RightClickCancelsWithoutPresets)
{
    CaptureSelectionView view(QSize(800, 600), CaptureSelectionRequest::scrolling(40), {}, 1, {});
    view.show();
    int cancels = 0;
    QObject::connect(&view, &CaptureSelectionView::cancelled, [&] { ++cancels; });
    // A click is a press and a release. The count of 1 shows that the pair cancels once, not once
    // for each event.
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_EQ(cancels, 1);
    // Looked up by object name. The button exists although no selection has been made.
    auto* start = view.findChild<OverlayToolbarButton*>(QStringLiteral("startButton"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->toolTip(), QStringLiteral("Start"));
}

TEST(OverlayToolbarKit, MicrophoneSwitchTogglesAndTravelsWithTheOutcome)
{
    CaptureSelectionView view(QSize(1920, 1080), CaptureSelectionRequest::recording(40, false), {}, 1, {});
    view.show();
    // Starts as false, so the check at the end passes only if confirmed was emitted with the
    // switch on.
    bool microphone = false;
    QObject::connect(&view, &CaptureSelectionView::confirmed,
                     [&](const QRectF&, bool enabled, CaptureSelectionAction) { microphone = enabled; });
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&view, QPoint(600, 400));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(600, 400));
    OverlayToolbarButton* button = view.toolbar()->microphoneButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->symbolName(), QStringLiteral("mic.slash.fill"));
    // One click changes both the symbol and the emphasis. The drag came first, so a selection
    // exists when the record button is clicked.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->symbolName(), QStringLiteral("mic.fill"));
    EXPECT_EQ(button->emphasis().kind, OverlayToolbarButton::Emphasis::Kind::active);
    auto* record = view.findChild<OverlayToolbarButton*>(QStringLiteral("recordButton"));
    QTest::mouseClick(record, Qt::LeftButton);
    EXPECT_TRUE(microphone);
}

TEST(OverlayToolbarKit, ButtonClicksOnlyWhenReleasedInside)
{
    OverlayToolbarButton button(CaptureSelectionAction::ocr, OverlayToolbarButton::Style::action,
                                QStringLiteral("text.viewfinder"), QStringLiteral("OCR"), OverlayToolbarButton::Emphasis::plain());
    // The button stands alone with no layout to size it, so it takes its hint. At 64 x 52, the
    // point (10, 10) lies inside and (200, 200) outside.
    button.resize(button.sizeHint());
    button.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&button, QPoint(200, 200));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.sizeHint(), QSize(64, 52));

    // A caption longer than 64 points widens its button rather than being cut.
    const QString caption = QStringLiteral("Capture Scrolling Content");
    OverlayToolbarButton wide(CaptureSelectionAction::scrolling, OverlayToolbarButton::Style::action,
                              QStringLiteral("text.viewfinder"), caption, OverlayToolbarButton::Emphasis::plain());
    QFont font = wide.font();
    font.setPixelSize(10);
    // The hint must cover the caption's width in a 10 pixel font plus 8: a caption 120 wide needs
    // a button of at least 128.
    EXPECT_GE(wide.sizeHint().width(), QFontMetrics(font).horizontalAdvance(caption) + 8);
}

TEST(OverlayToolbarKit, HintBadgeSizesAndMeasuresOnce)
{
    OverlayHintBadge prominent(OverlayHintBadge::Size::prominent);
    prominent.setText(QStringLiteral("Go"));
    const QSizeF small = prominent.fittingSize(420);
    // The short text does not shrink the badge to its own width: 240 is used while the limit
    // allows it. With a limit of 100 below, the limit wins.
    EXPECT_EQ(small, QSizeF(240, 46));
    EXPECT_LE(prominent.fittingSize(100).width(), 100);
    // Asked again for 420 because the call with 100 came in between and may have replaced a
    // remembered result. The count is read after this, so that only the repeated text is under
    // test.
    prominent.fittingSize(420);
    const int measured = prominent.measurementCount();
    // Setting the same text again must not discard the measurement, so the count stays where it
    // was.
    prominent.setText(QStringLiteral("Go"));
    prominent.fittingSize(420);
    EXPECT_EQ(prominent.measurementCount(), measured);

    OverlayHintBadge compact(OverlayHintBadge::Size::compact);
    compact.setText(QStringLiteral("Scrolling"));
    EXPECT_EQ(compact.fittingSize(400).height(), 32);
}

TEST(OverlayToolbarKit, EverySymbolOfTheToolbarsHasAnImage)
{
    for (const char* name : {"viewfinder.rectangular", "desktopcomputer", "macwindow", "digitalcrown.arrow.counterclockwise",
                             "timer", "text.viewfinder", "video", "xmark", "mic.fill", "mic.slash.fill",
                             "record.circle.fill"}) {
        const QPixmap pixmap = SymbolImage::pixmap(QString::fromLatin1(name), 18, Qt::white);
        // Stops at the first missing image, and the streamed name tells which symbol it was.
        ASSERT_FALSE(pixmap.isNull()) << name;
        EXPECT_EQ(pixmap.size(), QSize(18, 18)) << name;
    }
    // An unknown name gives a null pixmap and no placeholder, which is what makes the null check
    // in the loop meaningful.
    EXPECT_TRUE(SymbolImage::pixmap(QStringLiteral("no.such.symbol"), 18, Qt::white).isNull());
}

// Over a dark window (a null backdrop paints dark), the preset badge stands out by its edge, not only by its text.
TEST(OverlayToolbarKit, ThePresetBadgeShowsItsEdgeOverADarkScreen)
{
    CaptureSelectionView view(QSize(1920, 1080), CaptureSelectionRequest::allInOne(true, CapturePreset::freeform()), {}, 1, {});
    // grab() renders the view at its current size without showing it, so the size is set first.
    view.resize(1920, 1080);
    const QImage shown = view.grab().toImage();
    const QRect badge = view.toolbar()->presetBadge()->geometry();
    ASSERT_TRUE(badge.isValid());
    const int y = badge.center().y();
    const int outside = qGray(shown.pixel(badge.left() - 3, y));
    int brightestEdge = 0;
    // Takes the brightest of the badge's first three columns, so the edge may lie on any of them.
    // The reference pixel is 3 to the left of the badge, at the same height.
    for (int x = badge.left(); x <= badge.left() + 2; ++x)
        brightestEdge = std::max(brightestEdge, qGray(shown.pixel(x, y)));
    // Compares grey levels from 0 to 255: beside a background of 20, the edge has to reach at
    // least 80.
    EXPECT_GE(brightestEdge - outside, 60) << "edge " << brightestEdge << " beside " << outside;
}
