/*
 * Places, shapes and shows one frameless panel of a thumbnail stack. slotFrame turns a slot number
 * into a rectangle, and placeInSlot moves the panel there and titles it for that slot. orderFront
 * raises a visible panel at once, while a hidden one first passes its title and position to
 * UnfocusedWindowRules, so the slot must be set before the panel is shown.
 */
#include "UI/QuickAccess/ThumbnailWindow.h"

#include "Platform/UnfocusedWindowRules.h"
#include "UI/FloatingWindowOutline.h"
#include "UI/OverlayScreens.h"
#include "Utilities/L10n.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

#include <algorithm>

ThumbnailWindow::ThumbnailWindow(const Screens& screens, int stackIndex, QuickAccessPosition position,
                                 bool movableByBackground)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_movableByBackground(movableByBackground)
{
    setObjectName(QStringLiteral("thumbnailWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The window never takes the focus, and Qt shows tooltips only in active windows otherwise.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFixedSize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    placeInSlot(stackIndex, stackIndex + 1, position, OverlayScreens::underPointer(screens));
    applyChrome();
    new FloatingWindowOutline(this);
}

QRectF ThumbnailWindow::slotFrame(const std::optional<QRectF>& visibleFrame, QuickAccessPosition position, int stackIndex,
                                  int slotsInUse)
{
    const QRectF visible = visibleFrame.value_or(QRectF(0, 0, width, height));
    const double x = position == QuickAccessPosition::bottomLeft ? visible.left() + inset : visible.right() - width - inset;
    // Between the lowest slot and the highest place a panel may take, the slots above the first share the room.
    double step = slotHeight;
    // In a visible height of 1080 the room is 1080 - 32 - 165 = 883: five slots keep the step of
    // 181, six get floor(883 / 5) = 176. A height below 197 makes the room negative, and the step
    // becomes 0.
    if (slotsInUse > 1) {
        const double room = visible.height() - 2.0 * inset - height;
        step = std::max(0.0, std::min(step, std::floor(room / (slotsInUse - 1))));
    }
    const double y = std::max(visible.bottom() - inset - step * stackIndex - height, visible.top() + inset);
    return {x, y, double(width), double(height)};
}

void ThumbnailWindow::placeInSlot(int stackIndex, int slotsInUse, QuickAccessPosition position,
                                  const std::optional<Screen>& screen)
{
    const QRectF frame =
        slotFrame(screen ? std::optional(screen->visibleFrame) : std::nullopt, position, stackIndex, slotsInUse);
    move(frame.normalized().toRect().topLeft());
    setWindowTitle(L10n::tr("Vellumix Thumbnail %1", {qint64(stackIndex + 1)}));
}

void ThumbnailWindow::setContentView(QWidget* content)
{
    // Deleted on a later turn of the event loop, so a call from one of the old content's own
    // handlers does not destroy it under that handler.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        layout()->addWidget(content);
    applyChrome();
}

void ThumbnailWindow::orderFront()
{
    if (isVisible()) {
        raise();
        return;
    }
    showWithoutFocus();
}

// orderFront drops the returned task: a QCoro task starts at once and runs on without its owner.
QCoro::Task<> ThumbnailWindow::showWithoutFocus()
{
    // The panel may be deleted while the coroutine waits, and `this` would then dangle.
    const QPointer<ThumbnailWindow> self(this);
    co_await UnfocusedWindowRules::placeWithoutFocus(windowTitle(), pos());
    if (!self)
        co_return;
    show();
    raise();
}

void ThumbnailWindow::applyChrome()
{
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void ThumbnailWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyChrome();
}

void ThumbnailWindow::mousePressEvent(QMouseEvent* event)
{
    // windowHandle() is null until the native window exists. Once startSystemMove is called, the
    // window system carries the drag.
    if (m_movableByBackground && event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}
