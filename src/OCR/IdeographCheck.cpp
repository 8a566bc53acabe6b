/*
 * Judges a page's doubtful words by the shape of their glyph boxes. One capital height is first
 * measured over the acceptably read words of all lines, then each line's doubtful words are held
 * against it. A height of 0 means no scale was found, and then doubt alone is enough.
 */
#include "OCR/IdeographCheck.h"

#include "OCR/TextLineMerger.h"

#include <algorithm>

namespace {

// Capital height over x-height in the usual screen fonts.
constexpr double capitalToXHeight = 1.4;

bool isXHeightLetter(QChar c)
{
    // Letters with ascenders, descenders or dots are left out: their boxes are taller than the
    // x-height and would scale to too great a capital height.
    static const QString letters = QStringLiteral("acemnorsuvwxz");
    return letters.contains(c);
}

}  // namespace

bool IdeographCheck::looksLikeSquareCharacters(const RecognizedTextWord& word, double capitals)
{
    if (word.glyphs.empty())
        return false;
    std::size_t square = 0;
    for (const QRect& glyph : word.glyphs) {
        // With capitals 20 high, a glyph 24 high and 20 wide counts (at least 22 high and 18
        // wide); one 24 high and 12 wide does not.
        if (glyph.height() >= tallerThanCapitals * capitals && glyph.width() >= squareWidthShare * glyph.height())
            ++square;
    }
    // Exactly half is enough: 2 square glyphs of 4 count, 1 of 3 does not.
    return 2 * square >= word.glyphs.size();
}

double IdeographCheck::capitalHeight(const std::vector<RecognizedTextLine>& lines)
{
    std::vector<double> heights;
    for (const RecognizedTextLine& line : lines) {
        for (const RecognizedTextWord& word : line.words) {
            // The glyphs are the word's characters only when there is one per character.
            if (word.confidence < TextLineMerger::acceptableConfidence || word.glyphs.size() != std::size_t(word.text.size()))
                continue;
            for (std::size_t i = 0; i < word.glyphs.size(); ++i) {
                const QChar c = word.text[qsizetype(i)];
                if ((c.isUpper() && c.script() == QChar::Script_Latin) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                    heights.push_back(word.glyphs[i].height());
                else if (isXHeightLetter(c))
                    heights.push_back(word.glyphs[i].height() * capitalToXHeight);
            }
        }
    }
    if (heights.empty())
        return 0;
    // The median keeps a few stray boxes from moving the height; of an even number of heights it
    // is the upper middle one.
    std::nth_element(heights.begin(), heights.begin() + qsizetype(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

bool IdeographCheck::lineMayHoldIdeographs(const RecognizedTextLine& line, double capitals)
{
    // A line read without words is in doubt as a whole.
    if (line.words.empty())
        return TextLineMerger::isDoubtful(line);
    return std::any_of(line.words.begin(), line.words.end(), [capitals](const RecognizedTextWord& word) {
        return word.confidence < TextLineMerger::acceptableConfidence
            && (capitals <= 0 || looksLikeSquareCharacters(word, capitals));
    });
}

bool IdeographCheck::mayHoldIdeographs(const std::vector<RecognizedTextLine>& lines)
{
    const double capitals = capitalHeight(lines);
    return std::any_of(lines.begin(), lines.end(),
                       [capitals](const RecognizedTextLine& line) { return lineMayHoldIdeographs(line, capitals); });
}
