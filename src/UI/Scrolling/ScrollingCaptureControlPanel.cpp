/*
 * Sizes, places and masks a top-level window around the toolbar and its hint badge. place() has to
 * come before setAutoScrollHint(), because the badge's position is worked out from the placement
 * and the window frame stored there. Both end in updateShape(), which rebuilds the mask from the
 * view's current frames, so the view must be laid out by then.
 */
#include "UI/Scrolling/ScrollingCaptureControlPanel.h"

#include "Capture/Scrolling/ScrollingCaptureOverlayLayout.h"
#include "UI/Overlay/OverlayHintBadge.h"
#include "UI/Overlay/OverlayToolbarLayout.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"
#include "Utilities/RectRules.h"

#include <QPainterPath>
#include <QRegion>

#include <cmath>

namespace {

QRegion rounded(const QRect& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace

ScrollingCaptureControlPanel::ScrollingCaptureControlPanel(bool autoScrollAvailable, ToRoot toRoot)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                           | Qt::WindowDoesNotAcceptFocus)
    , m_toRoot(std::move(toRoot))
{
    setObjectName(QStringLiteral("scrollingCaptureControlPanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_view = new ScrollingCaptureControlPanelView(autoScrollAvailable, this);
}

void ScrollingCaptureControlPanel::place(const Placement& placement)
{
    m_placement = placement;
    // Twice the panel's width: room for a badge that leans away from the region. Only the toolbar and the badge
    // are in the window's shape.
    const QSize strip = ScrollingCaptureControlPanelView::stripSize(
        OverlayToolbarLayout::barSize(m_view->toolbarItems()), int(2 * ScrollingCaptureOverlayLayout::panelWidth));
    const QRectF& bar = placement.barFrame;
    const double slot = ScrollingCaptureControlPanelView::badgeSlotHeight;
    // The strip has one badge slot below the toolbar and one above it. With a bar 40 high ending
    // at y 540, the strip is 124 high and starts at 540 + 42 - 124 = 458, which is 42 above the
    // bar's top.
    const double top = bar.bottom() + slot - strip.height();
    m_windowFrame = outwardIntegral(QRectF(bar.center().x() - strip.width() / 2.0, top, strip.width(), strip.height()));
    const QRect root = m_toRoot(m_windowFrame);
    setGeometry(root);
    m_view->setGeometry(rect());
    // A region that leaves no room beside it on its screen: the buttons stay usable, over the region.
    m_keepClearInWindow = placement.barFrame.intersects(placement.keepClear)
        ? QRect()
        : m_toRoot(placement.keepClear).translated(-root.topLeft());
    updateShape();
}

void ScrollingCaptureControlPanel::setAutoScrollHint(const std::optional<QString>& hint)
{
    if (hint == m_view->hintText())
        return;
    m_view->setHintText(hint);
    if (hint) {
        // Measured after the new text is set, and rounded up to whole units so the badge is not
        // placed for a smaller size than it takes.
        const QSizeF size = m_view->hintBadge()->fittingSize(ScrollingCaptureControlPanelView::badgeMaxWidth);
        const QRectF badge = ScrollingCaptureOverlayLayout::hintBadgeFrame(
            m_placement.barFrame, QSizeF(std::ceil(size.width()), std::ceil(size.height())), m_placement.keepClear,
            m_placement.visibleFrame);
        // Both frames are in global points, so their difference is the position inside the window.
        m_view->setBadgePosition((badge.topLeft() - m_windowFrame.topLeft()).toPoint());
    }
    // Needed when the hint goes as well, or the badge's area would stay in the mask.
    updateShape();
}

QRegion ScrollingCaptureControlPanel::shape() const
{
    QRegion region = rounded(m_view->barFrame(), ScrollingCaptureControlPanelView::toolbarCornerRadius);
    // A hidden badge has a null frame and adds nothing. Half the height as radius gives round
    // ends: 16 for a badge 32 high.
    if (const QRect badge = m_view->badgeFrame(); badge.isValid())
        region += rounded(badge, badge.height() / 2.0);
    // An empty keep-clear rectangle takes nothing away, which leaves the toolbar whole when it
    // lies over the region.
    return region.subtracted(QRegion(m_keepClearInWindow));
}

void ScrollingCaptureControlPanel::updateShape()
{
    setMask(shape());
}

void ScrollingCaptureControlPanel::enterEvent(QEnterEvent* event)
{
    m_holdsPointer = true;
    QWidget::enterEvent(event);
}

void ScrollingCaptureControlPanel::leaveEvent(QEvent* event)
{
    m_holdsPointer = false;
    QWidget::leaveEvent(event);
}
