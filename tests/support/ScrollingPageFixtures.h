#pragma once

#include <QImage>
#include <QStringList>

// Tall generated pages for scrolling-capture tests, and frames cut from them as a scrolled window shows them.
// Pages and frames are 32-bit BGRA (QImage::Format_RGB32) with a pad byte of 0, as X11 delivers them.
namespace ScrollingPageFixtures {

// Every row differs from every other (random pixels).
QImage noisePage(int width, int height, quint32 seed);
// Dark glyph-like marks in lines on a light background, with flat blank rows between lines.
QImage textPage(int width, int height, quint32 seed);
// The same `period` rows over and over.
QImage periodicPage(int width, int height, int period, quint32 seed);
// `lines` drawn in a monospace font, one every `linePitch` rows from the top, dark on light as a terminal or an
// editor shows them (antialiased glyphs). Lines that differ in a few characters differ in a few pixel columns.
QImage linesPage(int width, const QStringList& lines, int linePitch);
// The same as a terminal draws them with its bitmap font: glyphs without antialiasing, so that lines which differ in
// a few characters share most of their pixel rows exactly.
QImage terminalLinesPage(int width, const QStringList& lines, int linePitch);

// The page's rows [offset, offset + height) with `header` (when not null) drawn over the top rows.
QImage frameAt(const QImage& page, int offset, int height, const QImage& header = {});
// The frame a region shows when its left `splitX` columns show `left` at `leftOffset` and the rest shows `right`
// at `rightOffset` (a sidebar that scrolls on its own).
QImage splitFrameAt(const QImage& left, int leftOffset, const QImage& right, int rightOffset, int splitX, int height);

// What a stitched capture of `page` should be: the header (when given) over the page's first `rows` rows, as
// opaque RGBA8.
QImage expectedStitch(const QImage& page, int rows, const QImage& header = {});

// Byte-for-byte comparison of two images' pixel rows (formats must match); describes the first difference.
bool sameBytes(const QImage& a, const QImage& b, QString* difference = nullptr);

}  // namespace ScrollingPageFixtures
