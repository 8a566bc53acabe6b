#include "UI/DesktopAnswerNotice.h"

#include "Capture/DesktopAnswerWait.h"
#include "Platform/UnfocusedWindowRules.h"
#include "UI/Overlay/OverlayHintBadge.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScreen>

#include <cmath>

namespace {

// Below the top edge, clear of a panel there.
constexpr int topMargin = 24;
constexpr double widest = 560;

}  // namespace

DesktopAnswerNotice::DesktopAnswerNotice(DesktopAnswerWait& wait, WindowPlacement placement)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                           | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("desktopAnswerNotice"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Where the compositor places windows (Wayland), a mask shapes only their input: the corners outside the pill
    // would show the window's square background unless the window is translucent there.
    m_translucent = placement.compositorPlacesWindows();
    if (m_translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    m_badge = new OverlayHintBadge(OverlayHintBadge::Size::compact, this);
    connect(&wait, &DesktopAnswerWait::noticeShownChanged, this, &DesktopAnswerNotice::follow);
    m_wait = &wait;
    follow(wait.noticeShown());
}

QString DesktopAnswerNotice::text() const
{
    return m_badge->text();
}

void DesktopAnswerNotice::follow(bool shown)
{
    if (!shown) {
        hide();
        return;
    }
    // Read when shown: the language may have changed since the last time.
    const QString message = DesktopAnswerWait::message();
    m_badge->setText(message);
    setWindowTitle(message);
    place();
    showWithoutFocus();
}

void DesktopAnswerNotice::paintEvent(QPaintEvent*)
{
    if (!m_translucent)
        return;
    // The window's own colour under the pill, as an opaque window has it, and nothing around it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(pill, palette().window());
}

QCoro::Task<> DesktopAnswerNotice::showWithoutFocus()
{
    const QPointer<DesktopAnswerNotice> self(this);
    const QString title = windowTitle();
    co_await UnfocusedWindowRules::placeWithoutFocus(title, pos());
    // The wait may have ended, or another begun, while the compositor took the rule.
    if (!self || !m_wait->noticeShown() || windowTitle() != title)
        co_return;
    show();
    raise();
}

void DesktopAnswerNotice::place()
{
    const QSize size = m_badge->fittingSize(widest).toSize();
    m_badge->setGeometry(QRect(QPoint(0, 0), size));
    // A size the compositor cannot change: a tiling one (sway) then floats the notice instead of giving it a tile,
    // which would fill the screen, over what is being captured, for the whole wait.
    setFixedSize(size);
    // Without a compositor a window cannot be translucent: the pill's shape instead.
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), size.height() / 2.0, size.height() / 2.0);
    setMask(QRegion(pill.toFillPolygon().toPolygon()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - size.width() / 2, area.top() + topMargin);
    }
}
