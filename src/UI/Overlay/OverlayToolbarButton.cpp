/*
 * Paints a toolbar button in layers: emphasis background, press or hover highlight, icon, then
 * caption. The emphasis decides both the background and the icon's tint, while the style decides
 * the shape, the width and whether a caption exists. The width calculation and the painting share
 * one caption font and margin, so a button given its fitting width shows its caption uncut.
 * Setters repaint, and a new title also renews the layout.
 */
#include "UI/Overlay/OverlayToolbarButton.h"

#include "UI/Overlay/OverlayToolbarSpec.h"
#include "UI/Overlay/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Used both to widen the button and to shorten its caption; the two must agree.
constexpr double kCaptionSideMargin = 6;

QFont captionFont(QFont font)
{
    font.setPixelSize(10);
    return font;
}

}  // namespace

OverlayToolbarButton::Emphasis OverlayToolbarButton::Emphasis::primary()
{
    return filled(OverlayToolbarSpec::filledLightBackground(), OverlayToolbarSpec::filledLightForeground());
}

OverlayToolbarButton::Emphasis OverlayToolbarButton::Emphasis::danger()
{
    return filled(OverlayToolbarSpec::filledDangerBackground(), OverlayToolbarSpec::filledDangerForeground());
}

OverlayToolbarButton::OverlayToolbarButton(std::optional<CaptureSelectionAction> actionType, Style style,
                                           const QString& symbolName, const QString& title, Emphasis emphasis,
                                           QWidget* parent)
    : HoverTrackingButton(parent)
    , m_actionType(actionType)
    , m_style(style)
    , m_symbolName(symbolName)
    , m_emphasis(emphasis)
{
    setToolTip(title);
    // A close button has no caption; its title lives on as tooltip and accessible name.
    setText(m_style == Style::action ? title : QString());
    setAccessibleName(title);
    // Clicking the button leaves the keyboard focus where it was, for instance in a number field
    // being edited.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // The highlight depends on isDown(), so both changes of that state request a repaint. `update`
    // is overloaded, hence the explicit choice of the version without arguments.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void OverlayToolbarButton::setEmphasis(const Emphasis& emphasis)
{
    if (emphasis == m_emphasis)
        return;
    m_emphasis = emphasis;
    update();
}

void OverlayToolbarButton::setSymbolName(const QString& symbolName)
{
    if (symbolName == m_symbolName)
        return;
    m_symbolName = symbolName;
    update();
}

void OverlayToolbarButton::setTitle(const QString& title)
{
    setToolTip(title);
    setAccessibleName(title);
    if (m_style == Style::action) {
        setText(title);
        // The size hint follows the caption, so the layout has to ask for it again.
        updateGeometry();
    }
}

int OverlayToolbarButton::fittingWidth() const
{
    if (m_style != Style::action)
        return widthFor(m_style);
    const double caption = QFontMetricsF(captionFont(font())).horizontalAdvance(text());
    // Rounding up avoids losing a fraction of the caption: 57.3 wide plus 12 of margins gives 70,
    // while a caption of 40 stays at the minimum of 64.
    return std::max(widthFor(m_style), int(std::ceil(caption + 2 * kCaptionSideMargin)));
}

QSize OverlayToolbarButton::sizeHint() const
{
    return {fittingWidth(), 52};
}

QColor OverlayToolbarButton::iconTint() const
{
    switch (m_emphasis.kind) {
    case Emphasis::Kind::accent:
    case Emphasis::Kind::active:
        return m_emphasis.colour;
    case Emphasis::Kind::filled:
        return m_emphasis.foreground;
    case Emphasis::Kind::plain:
        break;
    }
    // Only a plain emphasis gets here; the others bring their own tint, even on a close button.
    return m_style == Style::close ? OverlayToolbarSpec::closeIconColor() : OverlayToolbarSpec::iconColor();
}

void OverlayToolbarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double radius = m_style == Style::action ? 8 : 0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);

    if (m_emphasis.kind == Emphasis::Kind::active) {
        QColor background = m_emphasis.colour;
        // The same colour at 16% backs the fully tinted icon, which therefore stays readable on
        // it.
        background.setAlphaF(0.16f);
        painter.fillPath(shape, background);
    } else if (m_emphasis.kind == Emphasis::Kind::filled) {
        painter.fillPath(shape, m_emphasis.colour);
    }
    // Pressed wins over hovered, and either is laid over the emphasis background instead of
    // replacing it.
    if (isDown())
        painter.fillPath(shape, OverlayToolbarSpec::actionButtonPressedBackground());
    else if (isHovered())
        painter.fillPath(shape, OverlayToolbarSpec::actionButtonHoverBackground());

    const double ratio = devicePixelRatioF();
    if (m_style == Style::close) {
        const QPixmap icon = SymbolImage::pixmap(m_symbolName, 10, iconTint(), ratio);
        painter.drawPixmap(QPointF((width() - 10) / 2.0, 14), icon);
        return;
    }
    const QPixmap icon = SymbolImage::pixmap(m_symbolName, 18, iconTint(), ratio);
    const QRectF iconSquare((width() - 28) / 2.0, 5, 28, 28);
    // Half of the 18-unit icon is taken off the centre. At a width of 64 the square spans 18 to
    // 46, its centre is (32, 19) and the icon starts at (23, 10).
    painter.drawPixmap(iconSquare.center() - QPointF(9, 9), icon);

    painter.setFont(captionFont(font()));
    QColor caption = OverlayToolbarSpec::labelColor();
    if (m_emphasis.kind == Emphasis::Kind::filled) {
        caption = m_emphasis.foreground;
        caption.setAlphaF(0.7f);
    }
    painter.setPen(caption);
    // At a height of 52 the caption strip runs from 33 to 47, just below the icon square.
    const QRectF strip(0, height() - 5 - 14, width(), 14);
    // Cut only when the toolbar could not give the button its fitting width.
    const QString shown = fittingWidth() <= width()
        ? text()
        : QFontMetricsF(painter.font()).elidedText(text(), Qt::ElideRight, width() - 2 * kCaptionSideMargin);
    painter.drawText(strip, Qt::AlignCenter, shown);
}
