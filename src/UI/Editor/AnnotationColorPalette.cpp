#include "UI/Editor/AnnotationColorPalette.h"

#include "Annotation/Styles/AnnotationColorPreset.h"
#include "Annotation/Styles/AnnotationStyle.h"
#include "Utilities/L10n.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QList<AnnotationColorPreset>& paletteOrder()
{
    static const QList<AnnotationColorPreset> order{
        AnnotationColorPreset::black, AnnotationColorPreset::red,    AnnotationColorPreset::orange,
        AnnotationColorPreset::yellow, AnnotationColorPreset::green, AnnotationColorPreset::cyan,
        AnnotationColorPreset::blue,  AnnotationColorPreset::purple, AnnotationColorPreset::pink,
        AnnotationColorPreset::white};
    return order;
}

// A round swatch: fill 30, ring 39 with a 4-point line when selected, frame 42.
class ColorSwatch final : public QAbstractButton
{
public:
    ColorSwatch(AnnotationColorPreset preset, bool selected, QWidget* parent)
        : QAbstractButton(parent)
        , m_preset(preset)
        , m_selected(selected)
    {
        setFixedSize(42, 42);
        setToolTip(preset.title());
        setAccessibleName(preset.title());
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(width() / 2.0, height() / 2.0);
        if (m_selected) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 4));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 17.5, 17.5);
        }
        const bool white = m_preset == AnnotationColorPreset::white;
        painter.setPen(QPen(white ? palette().color(QPalette::Mid) : QColor(0, 0, 0, 46), 1));
        painter.setBrush(m_preset.color().toQColor());
        painter.drawEllipse(centre, 15, 15);
    }

private:
    AnnotationColorPreset m_preset;
    bool m_selected;
};

}  // namespace

AnnotationColorPalette::AnnotationColorPalette(const AnnotationColor& color, bool showsMixedColor, QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("colorPalette"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    const auto shown = AnnotationStyle::displayedPreset(color, showsMixedColor);
    for (const AnnotationColorPreset preset : paletteOrder()) {
        auto* swatch = new ColorSwatch(preset, shown && *shown == preset, this);
        layout->addWidget(swatch, 0, Qt::AlignHCenter);
        connect(swatch, &QAbstractButton::clicked, this, [this, preset] {
            if (onColorChosen)
                onColorChosen(preset.color());
            close();
        });
    }
    auto* custom = new QPushButton(L10n::tr("Custom Color"), this);
    custom->setObjectName(QStringLiteral("customColor"));
    layout->addSpacing(6);
    layout->addWidget(custom);
    connect(custom, &QPushButton::clicked, this, [this] {
        if (onCustomColorRequested)
            onCustomColorRequested();
        close();
    });
}

QAbstractButton* AnnotationColorPalette::swatch(int index) const
{
    const auto swatches = findChildren<ColorSwatch*>();
    return index >= 0 && index < swatches.size() ? swatches.at(index) : nullptr;
}
