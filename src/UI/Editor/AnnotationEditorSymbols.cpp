/*
 * Paints small symbols as vector strokes in a fixed 24-unit box and wraps them as pixmaps and
 * icons. An icon asks for one pixmap per state colour; a pixmap request scales its painter to the
 * box, tries the names drawn here and then turns to the overlay's symbols. A name drawn here
 * therefore wins over the same name there. Nothing is cached between calls except one compiled
 * pattern, so a caller that needs a symbol often should keep the result.
 */
#include "UI/Editor/AnnotationEditorSymbols.h"

#include "UI/Overlay/SymbolImage.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegularExpression>

namespace {

// Draws in a 24 × 24 box.
bool drawSymbol(QPainter& p, const QString& name, const QColor& color)
{
    // Two units wide in the 24-unit box, so the stroke scales with the symbol: at size 18 the
    // lines are 1.5 wide. The branches below all start from this pen and an empty brush.
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The digits are required, so "circle" and "circle.fill" fall through to their own branch. In
    // "12.circle.fill" group 1 is "12" and group 2 is ".fill"; in "12.circle" group 2 is empty.
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)\\.circle(\\.fill)?$"));
    if (const auto match = numbered.match(name); match.hasMatch()) {
        const bool filled = !match.captured(2).isEmpty();
        const QRectF disc(3, 3, 18, 18);
        if (filled) {
            p.setBrush(color);
            p.drawEllipse(disc);
            // The digits lie on the symbol's own colour, so they take black or white by contrast:
            // a white disc has lightness 255 and gets black digits, a black disc has 0 and gets
            // white ones.
            p.setPen(QColor(color.lightness() > 128 ? Qt::black : Qt::white));
        } else {
            p.drawEllipse(disc);
        }
        QFont font = p.font();
        font.setBold(true);
        // Measured in box units, so the digits grow with the symbol: "7" gets 11, "12" gets 9.
        font.setPixelSize(match.captured(1).size() > 1 ? 9 : 11);
        p.setFont(font);
        p.drawText(disc, Qt::AlignCenter, match.captured(1));
        return true;
    }
    if (name == QLatin1String("pointer.arrow.ipad")) {
        QPainterPath path;
        path.moveTo(6, 3);
        path.lineTo(6, 19);
        path.lineTo(10, 15);
        path.lineTo(13, 21);
        path.lineTo(15.5, 20);
        path.lineTo(12.5, 14);
        path.lineTo(18, 14);
        path.closeSubpath();
        p.drawPath(path);
    } else if (name == QLatin1String("arrow.up.right")) {
        p.drawLine(QPointF(5, 19), QPointF(19, 5));
        p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(19, 5), QPointF(19, 15)}));
    } else if (name == QLatin1String("line.diagonal")) {
        p.drawLine(QPointF(5, 19), QPointF(19, 5));
    } else if (name == QLatin1String("square") || name == QLatin1String("square.fill")) {
        if (name.endsWith(QLatin1String(".fill")))
            p.setBrush(color);
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
    } else if (name == QLatin1String("circle") || name == QLatin1String("circle.fill")) {
        if (name.endsWith(QLatin1String(".fill")))
            p.setBrush(color);
        p.drawEllipse(QRectF(4, 4, 16, 16));
    } else if (name == QLatin1String("character.cursor.ibeam")) {
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawLine(QPointF(8, 4), QPointF(16, 4));
        p.drawLine(QPointF(8, 20), QPointF(16, 20));
    } else if (name == QLatin1String("highlighter")) {
        p.drawPolygon(QPolygonF({QPointF(8, 14), QPointF(16, 4), QPointF(20, 8), QPointF(12, 18)}));
        p.drawLine(QPointF(8, 14), QPointF(5, 20));
        p.drawLine(QPointF(5, 20), QPointF(11, 20));
    } else if (name == QLatin1String("rectangle.pattern.checkered")) {
        p.drawRect(QRectF(3, 5, 18, 14));
        // Without a pen the cells keep their exact size; the two-unit stroke would spread one unit
        // into the empty neighbours.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Cells are 18 / 4 = 4.5 wide and 14 / 3 high. Those with an even row plus column are
        // filled: columns 0 and 2 in the outer rows, 1 and 3 in the middle one.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                if ((row + column) % 2 == 0)
                    p.drawRect(QRectF(3 + column * 4.5, 5 + row * 14.0 / 3, 4.5, 14.0 / 3));
    } else if (name == QLatin1String("square.3.layers.3d")) {
        p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(21, 8), QPointF(12, 13), QPointF(3, 8)}));
        p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(12, 17), QPointF(21, 12)}));
        p.drawPolyline(QPolygonF({QPointF(3, 16), QPointF(12, 21), QPointF(21, 16)}));
    } else if (name == QLatin1String("photo.artframe")) {
        p.drawRect(QRectF(3, 4, 18, 16));
        p.drawRect(QRectF(7, 8, 10, 8));
    } else if (name == QLatin1String("crop")) {
        p.drawPolyline(QPolygonF({QPointF(7, 2), QPointF(7, 17), QPointF(22, 17)}));
        p.drawPolyline(QPolygonF({QPointF(2, 7), QPointF(17, 7), QPointF(17, 22)}));
    } else if (name == QLatin1String("eye") || name == QLatin1String("eye.slash")) {
        QPainterPath eye;
        eye.moveTo(2, 12);
        // A quadratic curve gets only halfway to its control point: the lids turn at y = 7 and y =
        // 17, leaving room around the pupil, which spans 9 to 15.
        eye.quadTo(12, 2, 22, 12);
        eye.quadTo(12, 22, 2, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        if (name == QLatin1String("eye.slash"))
            p.drawLine(QPointF(4, 20), QPointF(20, 4));
    } else if (name == QLatin1String("photo")) {
        p.drawRoundedRect(QRectF(2, 4, 20, 16), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(4, 18), QPointF(10, 11), QPointF(14, 15), QPointF(17, 12), QPointF(20, 16)}));
        p.drawEllipse(QPointF(16, 8), 1.5, 1.5);
    } else if (name == QLatin1String("chevron.down")) {
        p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(12, 15), QPointF(18, 9)}));
    } else {
        // Nothing has been painted by now, so the caller can still take the symbol from elsewhere.
        return false;
    }
    return true;
}

}  // namespace

namespace AnnotationEditorSymbols {

QPixmap pixmap(const QString& name, int size, const QColor& color, double devicePixelRatio)
{
    // Size 18 at a ratio of 1.5 gives 27 × 27 device pixels. Once the ratio is set, the painter
    // works in the 18 logical units, and the scale of 18 / 24 maps the drawing box onto them.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    if (drawSymbol(painter, name, color))
        return pixmap;
    painter.end();
    if (SymbolImage::isKnown(name))
        return SymbolImage::pixmap(name, size, color, devicePixelRatio);
    return {};
}

QIcon icon(const QString& name, int size)
{
    // The colours are fixed into the pixmaps here, so an icon made before a palette change keeps
    // the old ones. An unknown name adds only null pixmaps, which leaves the icon null.
    const QPalette palette = QApplication::palette();
    const double ratio = qApp ? qApp->devicePixelRatio() : 1;
    QIcon icon;
    icon.addPixmap(pixmap(name, size, palette.color(QPalette::ButtonText), ratio), QIcon::Normal, QIcon::Off);
    icon.addPixmap(pixmap(name, size, palette.color(QPalette::Highlight), ratio), QIcon::Normal, QIcon::On);
    icon.addPixmap(pixmap(name, size, palette.color(QPalette::Disabled, QPalette::ButtonText), ratio),
                   QIcon::Disabled, QIcon::Off);
    return icon;
}

}  // namespace AnnotationEditorSymbols
