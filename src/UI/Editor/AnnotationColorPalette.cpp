/*
 * Builds a one-column popup of colour discs, a divider and a colour wheel, and reports the click
 * that ends it. The discs and the wheel share a hover-tracking base button and paint themselves;
 * the current preset is worked out once, at construction, so an open popup does not follow later
 * colour changes. A click emits its signal and then closes the popup, which also deletes it.
 */
#include "UI/Editor/AnnotationColorPalette.h"

#include "Annotation/Styles/AnnotationColorPreset.h"
#include "Annotation/Styles/AnnotationStyle.h"
#include "Utilities/L10n.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The order from top to bottom, and so also the index that swatch() takes: 0 is black, 1 red and 9
// white.
const QList<AnnotationColorPreset>& paletteOrder()
{
    static const QList<AnnotationColorPreset> order{
        AnnotationColorPreset::black, AnnotationColorPreset::red,    AnnotationColorPreset::orange,
        AnnotationColorPreset::yellow, AnnotationColorPreset::green, AnnotationColorPreset::cyan,
        AnnotationColorPreset::blue,  AnnotationColorPreset::purple, AnnotationColorPreset::pink,
        AnnotationColorPreset::white};
    return order;
}

// A 42-point round button that repaints when the pointer enters or leaves it.
class HoverRingButton : public QAbstractButton
{
public:
    explicit HoverRingButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(42, 42);
        setCursor(Qt::PointingHandCursor);
    }
    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        // The flag is set before the repaint is requested, since the subclasses read it in their
        // paint events.
        m_hovered = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        m_hovered = false;
        update();
        QAbstractButton::leaveEvent(event);
    }

    // Protected because the subclasses' paint events read it directly.
    bool m_hovered = false;
};

// A round swatch in a 42-point frame: a 30-point disc with a thin border (the separator colour for white, black
// at 18 % otherwise) and, for the current colour, a 4-point ring of the colour at 36 %; under the pointer a
// fainter ring shows which swatch a click takes.
class ColorSwatch final : public HoverRingButton
{
public:
    ColorSwatch(AnnotationColorPreset preset, bool selected, QWidget* parent)
        : HoverRingButton(parent)
        , m_preset(preset)
        , m_selected(selected)
    {
        setToolTip(preset.title());
        setAccessibleName(preset.title());
    }

    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(width() / 2.0, height() / 2.0);
        const QColor colour = m_preset.color().toQColor();
        if (m_selected || m_hovered) {
            QColor ring = colour;
            // Selection wins over hovering, so the current swatch looks the same with or without
            // the pointer. With radius 17.5 and a 4-point pen the ring covers 15.5 to 19.5 points
            // from the centre: half a point clear of the 15-point disc and inside the button's
            // 21-point half width.
            ring.setAlphaF(m_selected ? 0.36f : 0.18f);
            painter.setPen(QPen(ring, 4));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 17.5, 17.5);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(centre, 15, 15);
        // White is the one colour that takes the palette's Mid tone for its border. The test
        // compares colours, not preset identities.
        const bool white = AnnotationStyle::colorsMatch(m_preset.color(), AnnotationColorPreset(AnnotationColorPreset::white).color());
        painter.setPen(QPen(white ? palette().color(QPalette::Mid) : QColor::fromRgbF(0, 0, 0, 0.18f), 1.2));
        painter.setBrush(Qt::NoBrush);
        // The 1.2-point pen reaches 0.6 to each side of radius 14.4, so the border runs from 13.8
        // to 15 and ends exactly at the disc's edge.
        painter.drawEllipse(centre, 14.4, 14.4);
    }

private:
    AnnotationColorPreset m_preset;
    bool m_selected;
};

// The colour wheel that opens the colour panel: a 32-point hue disc with a faint border; a ring under the
// pointer like the colour swatches.
class ColorWheelSwatch final : public HoverRingButton
{
public:
    explicit ColorWheelSwatch(QWidget* parent)
        : HoverRingButton(parent)
    {
        setToolTip(L10n::tr("Custom Color"));
        setAccessibleName(toolTip());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(width() / 2.0, height() / 2.0);
        if (m_hovered) {
            painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.18f), 4));
            painter.setBrush(Qt::NoBrush);
            // One point wider than the swatches' ring because the wheel's disc is larger: the ring
            // covers 16.5 to 20.5 points, just outside the disc's radius of 16.
            painter.drawEllipse(centre, 18.5, 18.5);
        }
        QConicalGradient wheel(centre, 0);
        const QColor hues[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, QColor(175, 82, 222),
                               QColor(255, 45, 85)};
        const int count = int(std::size(hues));
        // Seven hues at steps of 1/7: red at 0, yellow at about 0.14 and so on, up to the last at
        // about 0.86. Dividing by the count and not by count - 1 leaves the last step free for the
        // way back to red.
        for (int index = 0; index < count; ++index)
            wheel.setColorAt(double(index) / count, hues[index]);
        // Repeats the first colour at the end of the turn; without it a hard seam would show where
        // the gradient starts.
        wheel.setColorAt(1, Qt::red);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wheel);
        painter.drawEllipse(centre, 16, 16);
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.16f), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 15.5, 15.5);
    }
};

}  // namespace

AnnotationColorPalette::AnnotationColorPalette(const AnnotationColor& color, bool showsMixedColor, QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("colorPalette"));
    // Closing destroys the popup, whether by a choice or by a click outside. Callers must not keep
    // a plain pointer to it past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    // Holds no value when no preset is to be marked, hence the test before the comparison in the
    // loop.
    const auto shown = AnnotationStyle::displayedPreset(color, showsMixedColor);
    for (const AnnotationColorPreset preset : paletteOrder()) {
        auto* swatch = new ColorSwatch(preset, shown && *shown == preset, this);
        layout->addWidget(swatch, 0, Qt::AlignHCenter);
        connect(swatch, &QAbstractButton::clicked, this, [this, preset] {
            // The signal goes out before close(), so its receivers run while the popup still
            // exists.
            emit colorChosen(preset.color());
            close();
        });
    }
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedWidth(28);
    divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    layout->addSpacing(1);
    layout->addWidget(divider, 0, Qt::AlignHCenter);
    layout->addSpacing(1);
    auto* custom = new ColorWheelSwatch(this);
    custom->setObjectName(QStringLiteral("customColor"));
    layout->addWidget(custom, 0, Qt::AlignHCenter);
    connect(custom, &QAbstractButton::clicked, this, [this] {
        emit customColorRequested();
        close();
    });
}

// Relies on child order, which is the order the constructor creates the buttons in. An index that
// is negative or past the end gives null.
QAbstractButton* AnnotationColorPalette::swatch(int index) const
{
    const auto swatches = findChildren<ColorSwatch*>();
    return index >= 0 && index < swatches.size() ? swatches.at(index) : nullptr;
}
