#include "OCR/MonospacedLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace MonospacedLine {

double middle(const QRect& glyph)
{
    return glyph.left() + (glyph.width() - 1) / 2.0;
}

bool glyphsAreCharacters(const RecognizedTextWord& word)
{
    return !word.glyphs.empty() && word.glyphs.size() == std::size_t(word.text.size());
}

bool isWide(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
           || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
           || (u >= 0xFFE0 && u <= 0xFFE6) || c.isSurrogate();
}

std::optional<double> cell(const RecognizedTextLine& line)
{
    struct Step
    {
        double length;
        int widerGlyph;
    };
    std::vector<Step> steps;
    for (const RecognizedTextWord& word : line.words) {
        if (!glyphsAreCharacters(word))
            continue;
        for (std::size_t k = 1; k < word.glyphs.size(); ++k) {
            const QRect& before = word.glyphs[k - 1];
            const QRect& glyph = word.glyphs[k];
            if (!isWide(word.text[qsizetype(k)]) && !isWide(word.text[qsizetype(k - 1)]))
                steps.push_back({middle(glyph) - middle(before), std::max(before.width(), glyph.width())});
        }
    }
    if (steps.size() < fewestSteps)
        return std::nullopt;
    std::vector<double> lengths;
    for (const Step& step : steps)
        lengths.push_back(step.length);
    std::nth_element(lengths.begin(), lengths.begin() + std::ptrdiff_t(lengths.size() / 2), lengths.end());
    const double pitch = lengths[lengths.size() / 2];
    if (pitch < 2)
        return std::nullopt;
    std::size_t telling = 0;
    std::size_t even = 0;
    for (const Step& step : steps) {
        if (step.widerGlyph > widestSingleGlyph * pitch)
            continue;
        ++telling;
        even += std::abs(step.length - pitch) <= 0.2 * pitch ? 1 : 0;
    }
    if (telling < fewestSteps || double(even) < evenShare * double(telling))
        return std::nullopt;
    return pitch;
}

bool narrowCharactersFillCells(const RecognizedTextLine& line, double cell)
{
    static const QString narrow = QStringLiteral("iljI1.,:;'!|");
    std::size_t telling = 0;
    std::size_t even = 0;
    for (const RecognizedTextWord& word : line.words) {
        if (!glyphsAreCharacters(word))
            continue;
        for (std::size_t k = 1; k < word.glyphs.size(); ++k) {
            if (!narrow.contains(word.text[qsizetype(k)]) && !narrow.contains(word.text[qsizetype(k - 1)]))
                continue;
            const QRect& before = word.glyphs[k - 1];
            const QRect& glyph = word.glyphs[k];
            if (std::max(before.width(), glyph.width()) > widestSingleGlyph * cell)
                continue;
            ++telling;
            even += std::abs(middle(glyph) - middle(before) - cell) <= 0.2 * cell ? 1 : 0;
        }
    }
    return telling >= fewestNarrowSteps && double(even) >= evenShare * double(telling);
}

}  // namespace MonospacedLine
