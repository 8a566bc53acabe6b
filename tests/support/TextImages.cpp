/*
 * Draws black lines on a plain canvas, which is measured from the text unless a size is given.
 */
#include "support/TextImages.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace TextImages {

QImage render(const QStringList& lines, int pixelSize, QImage::Format format, QColor background, QSize size)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height() * 3 / 2;
    // A size with either side zero or less counts as empty and is measured instead.
    if (size.isEmpty()) {
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        // One `pixelSize` of margin all round: at 28, a widest line of 300 gives 356.
        size = QSize(width + 2 * pixelSize, lineHeight * int(lines.size()) + 2 * pixelSize);
    }
    QImage image(size, format);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int baseline = pixelSize + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(pixelSize, baseline, line);
        baseline += lineHeight;
    }
    return image;
}

}  // namespace TextImages
