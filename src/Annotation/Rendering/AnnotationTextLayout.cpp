/*
 * Lays out, measures and draws text through a single QTextLayout routine, so measuring and drawing
 * break lines by the same rules. Line breaks are normalised, a font is sized for the target
 * device, and the lines are stacked from y 0 down.
 */
#include "Annotation/Rendering/AnnotationTextLayout.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Keeps every width within QTextLayout's fixed-point range.
constexpr double kUnboundedWidth = 1.0e6;

// One tiny image, created on first use, provides the resolution for measuring, so sizes do not
// depend on a screen.
const QPaintDevice& measuringDevice()
{
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

QString withLineSeparators(QString text)
{
    // QTextLayout breaks at the line separator character. The pair must be replaced first, or
    // "\r\n" would become two breaks with an empty line between them.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// Lays the text out from y 0 downwards; returns the bounding size.
QSizeF layOut(QTextLayout& layout, std::optional<double> width)
{
    QTextOption option;
    option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    const double lineWidth = width ? std::clamp(*width, 0.0, kUnboundedWidth) : kUnboundedWidth;
    double height = 0;
    double naturalWidth = 0;
    layout.beginLayout();
    // createLine returns an invalid line once the text is used up. The width has to be set before
    // the height and natural width are read, since it decides what fits on the line.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
        naturalWidth = std::max(naturalWidth, line.naturalTextWidth());
    }
    layout.endLayout();
    return {naturalWidth, height};
}

}  // namespace

namespace AnnotationTextLayout {

QFont font(double size, QFont::Weight weight, const QPaintDevice* device)
{
    const QPaintDevice& target = device ? *device : measuringDevice();
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Points are 1/72 inch, so this cancels the device's resolution: 28 units at 96 dpi become 21
    // points, which are 28 pixels again. An unusable size leaves the system font's own size.
    if (size > 0 && std::isfinite(size))
        font.setPointSizeF(size * 72.0 / target.logicalDpiY());
    return font;
}

QSizeF measuredSize(const QString& text, double fontSize, std::optional<double> width, QFont::Weight weight)
{
    // The negated comparison also rejects NaN.
    if (!(fontSize > 0) || !std::isfinite(fontSize))
        return QSizeF(0, 0);
    QTextLayout layout(withLineSeparators(text), font(fontSize, weight), &measuringDevice());
    return layOut(layout, width);
}

void draw(QPainter& painter, const QString& text, const QRectF& box, double fontSize, const QColor& color,
          std::optional<double> width, QFont::Weight weight)
{
    if (!(fontSize > 0) || !std::isfinite(fontSize) || text.isEmpty())
        return;
    QPaintDevice* device = painter.device();
    // Uses the painter's own device, so the font size and the layout are based on the resolution
    // being drawn at.
    QTextLayout layout(withLineSeparators(text), font(fontSize, weight, device), device);
    layOut(layout, width);
    painter.save();
    painter.setPen(color);
    // The box supplies just the top-left corner; it neither wraps nor clips the text, and wrapping
    // follows width alone.
    layout.draw(&painter, box.topLeft());
    painter.restore();
}

}  // namespace AnnotationTextLayout
