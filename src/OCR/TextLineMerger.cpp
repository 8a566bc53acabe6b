#include "OCR/TextLineMerger.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

bool isIdeograph(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

// A word belongs to a line when its middle lies within the line's box, give or take a quarter of its height.
bool liesOnLine(const QRect& line, const RecognizedTextWord& word)
{
    const int slack = line.height() / 4;
    return line.adjusted(-slack, -slack, slack, slack).contains(word.box.center());
}

// Mean confidence weighted by the characters read, so that a long confident word outweighs a stray mark.
float weightedConfidence(const std::vector<RecognizedTextWord>& words)
{
    double sum = 0;
    double weight = 0;
    for (const RecognizedTextWord& word : words) {
        const double characters = std::max<qsizetype>(1, word.text.size());
        sum += word.confidence * characters;
        weight += characters;
    }
    return weight > 0 ? float(sum / weight) : 0.0f;
}

bool isAcceptable(const std::vector<RecognizedTextWord>& words)
{
    return !words.empty() && std::all_of(words.begin(), words.end(), [](const RecognizedTextWord& word) {
        return word.confidence >= TextLineMerger::acceptableConfidence;
    });
}

struct ReadingWord
{
    RecognizedTextWord word;
    std::size_t reading = 0;
};

}  // namespace

bool TextLineMerger::isDoubtful(const RecognizedTextLine& line)
{
    if (line.words.empty())
        return line.lowestWordConfidence < acceptableConfidence;
    return !isAcceptable(line.words);
}

double TextLineMerger::otherScriptShare(const std::vector<RecognizedTextWord>& words)
{
    qsizetype all = 0;
    qsizetype other = 0;
    for (const RecognizedTextWord& word : words) {
        for (const QChar c : word.text) {
            if (c.isSpace())
                continue;
            ++all;
            const QChar::Script script = c.script();
            if (c.isLetter() && script != QChar::Script_Latin && script != QChar::Script_Common
                && script != QChar::Script_Inherited)
                ++other;
        }
    }
    return all ? double(other) / double(all) : 0.0;
}

QString TextLineMerger::joined(const std::vector<RecognizedTextWord>& words)
{
    QString text;
    for (const RecognizedTextWord& word : words) {
        if (word.text.isEmpty())
            continue;
        if (!text.isEmpty() && !(isIdeograph(text.back()) && isIdeograph(word.text.front())))
            text += QLatin1Char(' ');
        text += word.text;
    }
    return text;
}

std::vector<RecognizedTextWord> TextLineMerger::wordsOnLine(const QRect& box, const std::vector<RecognizedTextLine>& page)
{
    std::vector<RecognizedTextWord> words;
    for (const RecognizedTextLine& line : page) {
        if (!line.box.intersects(box))
            continue;
        for (const RecognizedTextWord& word : line.words) {
            if (liesOnLine(box, word))
                words.push_back(word);
        }
    }
    std::sort(words.begin(), words.end(),
              [](const RecognizedTextWord& a, const RecognizedTextWord& b) { return a.box.left() < b.box.left(); });
    return words;
}

RecognizedTextLine TextLineMerger::merged(const RecognizedTextLine& line,
                                          const std::vector<std::vector<RecognizedTextWord>>& others)
{
    // The main reading first, then the others in their order of preference.
    std::vector<std::vector<RecognizedTextWord>> readings{line.words};
    for (const std::vector<RecognizedTextWord>& other : others) {
        std::vector<RecognizedTextWord> onLine;
        for (const RecognizedTextWord& word : other) {
            if (liesOnLine(line.box, word))
                onLine.push_back(word);
        }
        readings.push_back(std::move(onLine));
    }
    // The reading the line's doubtful spans are read in: the first that puts the line in its own script, else
    // the main one.
    std::size_t preferred = 0;
    for (std::size_t reading = 1; reading < readings.size() && preferred == 0; ++reading) {
        if (otherScriptShare(readings[reading]) >= otherScriptLineShare)
            preferred = reading;
    }
    const bool readInOtherScript = preferred != 0;
    std::vector<std::size_t> order{preferred};
    for (std::size_t reading = 0; reading < readings.size(); ++reading) {
        if (reading != preferred)
            order.push_back(reading);
    }

    std::vector<ReadingWord> all;
    for (std::size_t reading = 0; reading < readings.size(); ++reading) {
        for (const RecognizedTextWord& word : readings[reading])
            all.push_back({word, reading});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const ReadingWord& a, const ReadingWord& b) { return a.word.box.left() < b.word.box.left(); });

    // Spans: runs of words whose boxes overlap, across all readings; a span ends where every reading has a gap.
    std::vector<std::vector<ReadingWord>> spans;
    int spanEnd = std::numeric_limits<int>::min();
    for (const ReadingWord& word : all) {
        const int left = word.word.box.left();
        const int end = left + word.word.box.width();
        if (spans.empty() || left >= spanEnd) {
            spans.emplace_back();
            spanEnd = end;
        } else {
            spanEnd = std::max(spanEnd, end);
        }
        spans.back().push_back(word);
    }

    std::vector<RecognizedTextWord> chosen;
    bool changed = false;
    for (const std::vector<ReadingWord>& span : spans) {
        std::vector<std::vector<RecognizedTextWord>> byReading(readings.size());
        for (const ReadingWord& word : span)
            byReading[word.reading].push_back(word.word);
        // The main reading stays where it is sure.
        std::size_t pick = 0;
        if (!isAcceptable(byReading[0])) {
            pick = preferred;
            for (const std::size_t reading : order) {
                if (isAcceptable(byReading[reading])
                    && (readInOtherScript || otherScriptShare(byReading[reading]) >= otherScriptSpanShare)) {
                    pick = reading;
                    break;
                }
            }
        }
        changed = changed || pick != 0;
        chosen.insert(chosen.end(), byReading[pick].begin(), byReading[pick].end());
    }
    if (!changed || chosen.empty())
        return line;

    RecognizedTextLine result;
    result.text = joined(chosen);
    result.box = line.box;
    result.confidence = weightedConfidence(chosen);
    result.lowestWordConfidence = 100.0f;
    for (const RecognizedTextWord& word : chosen) {
        result.box |= word.box;
        result.lowestWordConfidence = std::min(result.lowestWordConfidence, word.confidence);
    }
    result.words = std::move(chosen);
    return result;
}
