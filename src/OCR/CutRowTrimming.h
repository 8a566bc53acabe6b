#pragma once

#include <QImage>

// An area selected over a page of text seldom starts and ends between two rows: its top and bottom edge cut a row
// each. The engine's page layout reads such a slice of a row as a line of junk, takes it for a block of its own
// and can put the rows after it in the wrong order. So before a page is read, a row of text that touches the top or
// bottom edge and is cut (much lower than the page's other rows, or a little lower with the edge running through
// the bodies of its letters) is painted over with the background. A whole row that touches an edge only with the
// tips of its tallest letters or its tails (an area drawn tightly around it) is kept.
//
// Rows are found by the page's ink profile: rows of pixels that hold no ink (nothing far from the background colour,
// leaving out columns that are inked almost all the way down, such as a frame or a scroll bar) separate them. A page
// without such gaps (a photo, a panel with a gradient) or with a single row is left as it is.
//
// Pure functions; any thread.
namespace CutRowTrimming {

// A row that touches the top or bottom edge and is lower than this share of the page's other rows is cut...
inline constexpr double clearlyCutRowShare = 0.5;
// ...and so is one lower than this share whose line along the edge holds at least this share of the ink of its
// most inked line.
inline constexpr double cutRowShare = 0.85;
inline constexpr double cutEdgeInkShare = 0.4;
// A pixel whose luminance is this far from the background's is ink.
inline constexpr int inkContrast = 64;
// A column inked in at least this share of the page's rows is a line, not text, and does not make a row inked.
inline constexpr double lineColumnShare = 0.9;

// `page` is RGBA8888 and light (dark pages are inverted before); the result has the same format and size, so the
// places of what is read in it are the page's.
QImage withoutCutRows(const QImage& page);

}  // namespace CutRowTrimming
