#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QRect>

#include <vector>

// Finds the tables in a page layout's reading. The layout takes a page apart into columns wherever text stands in
// aligned columns with wide gaps between them: a terminal's `ls -l` comes out as a column of permission strings,
// then a column of owners, and so on, and narrow columns of numbers can be lost altogether. Rows made of several
// short pieces side by side, one such row after another, are a table; each is read again as one block of rows
// (TextRecognitionEngine::recognizeBlock), and its rows take the place of its column pieces.
//
// Columns of running text (a sidebar beside two columns of notes) also stand side by side, but their pieces hold
// several words each: they stay as the layout read them.
//
// Pure functions; any thread.
class TableLayout
{
public:
    // A row is a table's row when it has at least this many pieces side by side...
    static constexpr std::size_t fewestCells = 3;
    // ... holding at most this many words each on average.
    static constexpr double mostWordsPerCell = 2.5;
    // A table has at least this many such rows one after another.
    static constexpr std::size_t fewestRows = 2;

    // The areas of the tables among `lines` (one page reading, in image pixels), top to bottom.
    static std::vector<QRect> tableAreas(const std::vector<RecognizedTextLine>& lines);

    // `lines` with the lines whose middle lies in `area` replaced by `rows` (a reading of that area, top to bottom),
    // where the first of them stood. Rows whose middle lies outside `area` (parts of neighbouring lines in the room
    // around it) are left out.
    static std::vector<RecognizedTextLine> withRows(const std::vector<RecognizedTextLine>& lines, const QRect& area,
                                                    const std::vector<RecognizedTextLine>& rows);
};
