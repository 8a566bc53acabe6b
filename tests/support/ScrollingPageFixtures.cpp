/*
 * Builds test pages from a seeded generator or from drawn text, cuts frames out of them, and
 * builds the picture a stitch of those frames is compared with. The same seed and size give the
 * same generated page. Rows are copied at four bytes per pixel, so pages and headers handed in
 * must be 32-bit. Pages leave here with a zero top byte in each pixel; the expected picture alone
 * is converted to RGBA with alpha 0xff.
 */
#include "support/ScrollingPageFixtures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace ScrollingPageFixtures {

namespace {

QImage blankPage(int width, int height, QRgb colour)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(colour);
    return page;
}

// Clears the pad byte, which QImage sets to 0xff but an X server leaves undefined (0 under Xvfb).
QImage withZeroPadByte(QImage image)
{
    // `image` is a by-value copy, so scanLine() detaches it and the caller's image keeps its own
    // pad bytes.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] &= 0x00ffffffu;
    }
    return image;
}

}  // namespace

QImage noisePage(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage page(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // The mask already zeroes the pad byte here, so this page needs no withZeroPadByte() pass.
        auto* row = reinterpret_cast<quint32*>(page.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = random.generate() & 0x00ffffffu;
    }
    return page;
}

QImage textPage(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage page = blankPage(width, height, qRgb(250, 250, 248));
    constexpr int lineHeight = 14;
    constexpr int lineGap = 8;
    const int margin = std::max(4, width / 40);
    // A line is drawn only when it fits whole: with a height of 50, lines start at rows 6 and 28,
    // and the next, at 50, is dropped.
    for (int top = 6; top + lineHeight < height; top += lineHeight + lineGap) {
        int x = margin;
        // Gives the lines ragged right ends: at width 400 the margin is 10 and a line ends
        // somewhere from column 290 to 390.
        const int lineEnd = width - margin - int(random.bounded(width / 4 + 1));
        while (x < lineEnd) {
            const int wordLength = 2 + int(random.bounded(7));
            for (int g = 0; g < wordLength && x < lineEnd; ++g) {
                const int glyphWidth = 4 + int(random.bounded(6));
                const QRgb ink = qRgb(int(random.bounded(90)), int(random.bounded(90)), int(random.bounded(120)));
                // A glyph: a few random strokes inside its cell, so rows within a line differ.
                for (int gy = 0; gy < lineHeight; ++gy) {
                    auto* row = reinterpret_cast<QRgb*>(page.scanLine(top + gy));
                    // One random word per row gives one bit per column; a glyph is at most 9
                    // columns wide, so the shift stays well inside 32 bits.
                    const quint32 pattern = random.generate();
                    // A glyph may start just before lineEnd and reach past a margin as small as 4,
                    // so the width check keeps the write inside the row.
                    for (int gx = 0; gx < glyphWidth && x + gx < width; ++gx) {
                        if (pattern & (1u << gx))
                            row[x + gx] = ink;
                    }
                }
                x += glyphWidth + 2;
            }
            x += 6 + int(random.bounded(6));
        }
    }
    // qRgb() sets the top byte to 0xff in both background and ink, so it is cleared once the page
    // is complete.
    return withZeroPadByte(page);
}

QImage periodicPage(int width, int height, int period, quint32 seed)
{
    const QImage tile = noisePage(width, period, seed);
    QImage page(width, height, QImage::Format_RGB32);
    // With a period of 40, rows 5, 45 and 85 are all copies of tile row 5. `period` must be above
    // zero for the modulo.
    for (int y = 0; y < height; ++y)
        std::memcpy(page.scanLine(y), tile.constScanLine(y % period), std::size_t(width) * 4);
    return page;
}

namespace {

QImage drawnLinesPage(int width, const QStringList& lines, int linePitch, QFont::StyleStrategy strategy)
{
    QImage page = blankPage(width, linePitch * int(lines.size()), qRgb(250, 250, 248));
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // The glyphs are 3 pixels smaller than the pitch, which must therefore be above 3 for a valid
    // font size.
    font.setPixelSize(linePitch - 3);
    font.setStyleStrategy(strategy);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 40));
    const int ascent = QFontMetrics(font).ascent();
    for (qsizetype k = 0; k < lines.size(); ++k)
        painter.drawText(6, int(k) * linePitch + 1 + ascent, lines[k]);
    // Painting ends before the pixels are copied and rewritten, as an image should not be handled
    // while a painter is active on it.
    painter.end();
    return withZeroPadByte(page);
}

}  // namespace

QImage linesPage(int width, const QStringList& lines, int linePitch)
{
    return drawnLinesPage(width, lines, linePitch, QFont::PreferDefault);
}

QImage terminalLinesPage(int width, const QStringList& lines, int linePitch)
{
    return drawnLinesPage(width, lines, linePitch, QFont::NoAntialias);
}

QImage frameAt(const QImage& page, int offset, int height, const QImage& header)
{
    // copy() gives the frame its own pixels, so the header overlay never reaches the page; rows
    // asked for beyond the page's end come out as zero.
    QImage frame = page.copy(0, offset, page.width(), height);
    if (!header.isNull()) {
        // A whole page width is copied from each header row, so the header must be at least as
        // wide as the page.
        for (int y = 0; y < header.height() && y < height; ++y)
            std::memcpy(frame.scanLine(y), header.constScanLine(y), std::size_t(page.width()) * 4);
    }
    return frame;
}

QImage splitFrameAt(const QImage& left, int leftOffset, const QImage& right, int rightOffset, int splitX, int height)
{
    QImage frame = left.copy(0, leftOffset, left.width(), height);
    for (int y = 0; y < height; ++y) {
        // Both sides start at the same column, so `right` is laid out as a full-width page: it
        // needs at least left's width and rightOffset + height rows.
        std::memcpy(frame.scanLine(y) + splitX * 4, right.constScanLine(rightOffset + y) + splitX * 4,
                    std::size_t(left.width() - splitX) * 4);
    }
    return frame;
}

QImage expectedStitch(const QImage& page, int rows, const QImage& header)
{
    QImage top = page.copy(0, 0, page.width(), rows);
    if (!header.isNull())
        top = frameAt(page, 0, rows, header);
    QImage expected(top.width(), top.height(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < top.height(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(top.constScanLine(y));
        auto* out = expected.scanLine(y);
        for (int x = 0; x < top.width(); ++x) {
            // Bytes are written in memory order R, G, B, A: the pixel 0x00112233 becomes 11 22 33
            // ff.
            out[4 * x + 0] = quint8(in[x] >> 16);
            out[4 * x + 1] = quint8(in[x] >> 8);
            out[4 * x + 2] = quint8(in[x]);
            out[4 * x + 3] = 0xff;
        }
    }
    return expected;
}

bool sameBytes(const QImage& a, const QImage& b, QString* difference)
{
    const auto fail = [&](const QString& why) {
        if (difference)
            *difference = why;
        return false;
    };
    if (a.size() != b.size())
        return fail(QStringLiteral("size %1x%2 vs %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height()));
    if (a.format() != b.format())
        return fail(QStringLiteral("format %1 vs %2").arg(int(a.format())).arg(int(b.format())));
    // Counts pixel bytes only, leaving out any padding at the end of a scan line, whose content
    // means nothing.
    const std::size_t rowBytes = std::size_t(a.width()) * std::size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return fail(QStringLiteral("first different row %1").arg(y));
    }
    return true;
}

}  // namespace ScrollingPageFixtures
