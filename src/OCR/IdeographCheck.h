#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <vector>

// Tells from a reading by Latin models whether the page may hold Chinese, Japanese or Korean characters, so that
// the far slower models for those scripts are started only for pages that need them.
//
// The Latin models read such characters as Latin letters, doubtfully, and cut them where the characters are: into
// glyphs about as wide as they are tall and taller than Latin capitals of the same text. Latin letters read
// doubtfully (names, random letters, small text) are cut into narrower or lower glyphs, apart from a stray box now
// and then; so a word counts only when most of its glyphs have that shape.
//
// Pure functions; any thread.
class IdeographCheck
{
public:
    // A glyph this much taller than the page's Latin capitals (or more) is too tall for a Latin letter...
    static constexpr double tallerThanCapitals = 1.1;
    // ...and one at least this wide for its height is too wide for the tall Latin letters.
    static constexpr double squareWidthShare = 0.75;

    // Whether some doubtful word of `lines` (read below TextLineMerger::acceptableConfidence) looks like square
    // characters read as Latin letters. Also true when nothing on the page was read acceptably enough to know the
    // height of its Latin capitals.
    static bool mayHoldIdeographs(const std::vector<RecognizedTextLine>& lines);
    // The same for one line of such a page, whose Latin capitals are `capitals` high (capitalHeight()).
    static bool lineMayHoldIdeographs(const RecognizedTextLine& line, double capitals);

    // Whether most glyphs of `word` are about as wide as tall and taller than `capitals` (capitalHeight()).
    static bool looksLikeSquareCharacters(const RecognizedTextWord& word, double capitals);

    // The height of Latin capitals in the words read acceptably, from their capitals and digits, and from their
    // lower-case letters without ascenders or descenders (scaled by the usual ratio); 0 when there are none.
    static double capitalHeight(const std::vector<RecognizedTextLine>& lines);
};
