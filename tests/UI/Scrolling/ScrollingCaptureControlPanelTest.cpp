// The scrolling capture panel's hint badge: a hint is a sentence the person must read whole, so the badge is as wide
// as its text, for the longest hints the capture gives too, wherever the panel stands.
#include "UI/Overlay/OverlayHintBadge.h"
#include "UI/Scrolling/ScrollingCaptureControlPanel.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"

#include <QString>

#include <cmath>

#include <gtest/gtest.h>

TEST(ScrollingCaptureControlPanelTest, TheHintBadgeShowsTheWholeOfEachHint)
{
    const QString hints[] = {
        QStringLiteral("The desktop is asking whether Vellumix may scroll. Answer it to start Auto Scroll."),
        QStringLiteral("This desktop does not let Vellumix send scroll input now. Allow it, or scroll by hand."),
        QStringLiteral("Capture stopped unexpectedly — click Done to save what was stitched."),
        QStringLiteral("Move the cursor into the capture area to scroll."),
    };
    // Under a region in the middle of the screen, and beside one that fills the screen's height.
    const ScrollingCaptureControlPanel::Placement placements[] = {
        {QRectF(716, 820, 488, 64), QRectF(600, 200, 720, 600), QRectF(0, 0, 1920, 1080)},
        {QRectF(1300, 500, 488, 64), QRectF(200, 0, 1000, 1080), QRectF(0, 0, 1920, 1080)},
    };
    for (const ScrollingCaptureControlPanel::Placement& placement : placements) {
        ScrollingCaptureControlPanel panel(true, [](const QRectF& rect) { return rect.toAlignedRect(); });
        panel.place(placement);
        for (const QString& hint : hints) {
            SCOPED_TRACE(hint.toStdString());
            panel.setAutoScrollHint(hint);
            const QSizeF whole = panel.panelView()->hintBadge()->fittingSize(10000);
            const QRect badge = panel.panelView()->badgeFrame();
            EXPECT_EQ(badge.width(), int(std::ceil(whole.width())));
            EXPECT_TRUE(panel.rect().contains(badge)) << "inside the panel's window";
        }
    }
}
