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

namespace {

struct Step
{
    double length;
    int widerGlyph;
};

// The steps between the middles of neighbouring glyphs within words, of the pairs of characters `counts` takes.
template<typename Counts>
std::vector<Step> stepsBetweenGlyphs(const RecognizedTextLine& line, Counts counts)
{
    std::vector<Step> steps;
    for (const RecognizedTextWord& word : line.words) {
        if (!glyphsAreCharacters(word))
            continue;
        for (std::size_t k = 1; k < word.glyphs.size(); ++k) {
            const QRect& before = word.glyphs[k - 1];
            const QRect& glyph = word.glyphs[k];
            if (counts(word.text[qsizetype(k - 1)], word.text[qsizetype(k)]))
                steps.push_back({middle(glyph) - middle(before), std::max(before.width(), glyph.width())});
        }
    }
    return steps;
}

// Of the steps beside no glyph cut wider than a cell, how many there are and how many are one `pitch` long, give or
// take `slack` pixels.
std::pair<std::size_t, std::size_t> tellingAndEven(const std::vector<Step>& steps, double pitch, double slack)
{
    std::size_t telling = 0;
    std::size_t even = 0;
    for (const Step& step : steps) {
        if (step.widerGlyph > widestSingleGlyph * pitch)
            continue;
        ++telling;
        even += std::abs(step.length - pitch) <= slack ? 1 : 0;
    }
    return {telling, even};
}

}  // namespace

std::optional<double> cell(const RecognizedTextLine& line)
{
    const std::vector<Step> steps
        = stepsBetweenGlyphs(line, [](QChar before, QChar after) { return !isWide(before) && !isWide(after); });
    if (steps.size() < fewestSteps)
        return std::nullopt;
    std::vector<double> lengths;
    for (const Step& step : steps)
        lengths.push_back(step.length);
    std::nth_element(lengths.begin(), lengths.begin() + std::ptrdiff_t(lengths.size() / 2), lengths.end());
    const double pitch = lengths[lengths.size() / 2];
    if (pitch < 2)
        return std::nullopt;
    const auto [telling, even] = tellingAndEven(steps, pitch, evenSlack * pitch);
    if (telling < fewestSteps || double(even) < evenShare * double(telling))
        return std::nullopt;
    return pitch;
}

bool narrowCharactersFillCells(const RecognizedTextLine& line, double cell)
{
    static const QString narrow = QStringLiteral("iljI1.,:;'!|");
    const std::vector<Step> steps
        = stepsBetweenGlyphs(line, [](QChar before, QChar after) { return narrow.contains(before) || narrow.contains(after); });
    const auto [telling, even] = tellingAndEven(steps, cell, evenSlack * cell);
    if (telling < fewestNarrowSteps || double(even) < evenShare * double(telling))
        return false;
    // Each of a monospaced font's steps strays by the engine's box of a glyph, and the next one makes up for it; a
    // proportional font's narrow characters stand closer, all of them.
    std::vector<double> lengths;
    for (const Step& step : steps) {
        if (step.widerGlyph <= widestSingleGlyph * cell)
            lengths.push_back(step.length);
    }
    std::nth_element(lengths.begin(), lengths.begin() + std::ptrdiff_t(lengths.size() / 2), lengths.end());
    return std::abs(lengths[lengths.size() / 2] - cell) <= narrowSlack * cell;
}

}  // namespace MonospacedLine
