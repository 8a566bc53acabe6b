#pragma once

#include <QImage>
#include <QRect>

#include <vector>

// Cuts a page into the blocks it is read in, in reading order; each block is then read as rows that run across its
// whole width.
//
// The engine's page layout takes a row apart wherever words stand in aligned columns: a log's dates, times and hosts,
// the columns of `ls -l` or `ps aux`, a man page's options beside their descriptions; it even leaves such columns
// out. Read in its layout, such a page comes out a column at a time. Here the layout's lines only say where text
// is and how high it stands; the page itself says where it parts. It is split into columns only at a gap without ink
// that runs down the whole height of what it divides and is wide: a character or two where the lines on its two
// sides do not stand in the same rows or on the same background (a sidebar beside a page, two windows), or more than
// a dozen characters between lines of running text (two columns of notes); a table's cells stay one table. A line that runs almost all the way down (a window's edge, a divider) counts as no ink. Between its
// columns, and above and below them, a block is cut at blank stretches about a line high, so that each part finds
// its own columns (a title bar above a sidebar and its page).
//
// Pure functions; any thread.
class TextBlockLayout
{
public:
    // Gaps are measured in the median height of the lines being cut.
    // A gap at least this wide parts columns unless the lines on its two sides stand in the same rows on the same
    // background...
    static constexpr double narrowColumnGap = 1.5;
    // ... and one at least this wide parts them even then, unless they are a table's cells: most lines of one side
    // narrower than cellWidth.
    static constexpr double columnGap = 8.0;
    static constexpr double cellWidth = 6.0;
    // A blank stretch at least this high between lines, and this many times as high as most gaps between the rows
    // around it, cuts a block.
    static constexpr double blankStretch = 0.8;
    static constexpr double stretchOverRowGap = 1.5;
    // Of those, only the ones at least this share as high as the highest cut at once: the parts cut by the lower ones
    // are cut again, once their own columns are apart.
    static constexpr double widestStretchShare = 0.7;
    // Text on the two sides of a gap stands in the same rows when at least this share of the rows of ink of the
    // side with fewer share half their height with a row of the other side.
    static constexpr double alignedRowShare = 0.8;
    // Greys this far apart (0...255) are two backgrounds: a sidebar's shade beside a page's white.
    static constexpr int otherBackground = 6;
    // A pixel this far (0...255) from the grey of the area's background is ink...
    static constexpr int inkContrast = 64;
    // ... and a column or row of pixels inked along at least this share of the area is a line drawn across it, not
    // text.
    static constexpr double ruleShare = 0.9;
    // In an area at least this many lines high, a column crossed by no more than two lines' height of ink is still a
    // gap: a highlighted item's bar, a heading that runs over two columns.
    static constexpr int crossedGapRows = 10;

    // The blocks of the page `grey` (Grayscale8) whose laid-out lines are `lines` (in any order), in reading order:
    // columns left to right, top to bottom within each. Each spans its lines' rows and runs across the ink of those
    // rows between its cuts, so that text the layout found no line for (a log's dates, a column of numbers) is read
    // with its rows.
    static std::vector<QRect> readingBlocks(const std::vector<QRect>& lines, const QImage& grey);

    // `block`'s rows (the lines whose middle lies in it, grouped where they overlap) cut into bands of at most
    // `rowsPerBand` rows, top to bottom; a band's edges lie halfway between the rows on either side of them, and the
    // first and last take in the block's own edges. One band, `block` itself, when it holds no more rows than that.
    static std::vector<QRect> bands(const QRect& block, const std::vector<QRect>& lines, int rowsPerBand);

    // The median height of `lines`; 0 for none.
    static int medianHeight(const std::vector<QRect>& lines) { return heightAtShare(lines, 0.5); }
    // The height that `share` (0...1) of `lines` are no higher than; 0 for none.
    static int heightAtShare(const std::vector<QRect>& lines, double share);
};
