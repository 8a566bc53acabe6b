/*
 * Rebuilds a line of text from two readings of it, choosing word by word groups by place and
 * confidence. Words of the second reading are first matched to the line by their boxes, then both
 * sets are sorted from left to right and grouped into spans that overlap. Each span goes wholly to
 * one reading, judged by its word confidences and its share of non-Latin letters. Text, box and
 * confidences are then recomputed from the chosen words, so they agree with each other. No state
 * is kept between calls.
 */
#include "OCR/TextLineMerger.h"

#include <algorithm>
#include <limits>

namespace {

// Takes in kana and fullwidth forms as well as Chinese characters. Hangul syllables (from U+AC00)
// fall outside the ranges, so Korean words keep their blanks.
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
        // An empty word still weighs one character. "OCR" at 90 and "." at 30 give (270 + 30) / 4
        // = 75.
        const double characters = std::max<qsizetype>(1, word.text.size());
        sum += word.confidence * characters;
        weight += characters;
    }
    return weight > 0 ? float(sum / weight) : 0.0f;
}

// An empty reading is not acceptable, so finding no words never counts as a good reading.
bool isAcceptable(const std::vector<RecognizedTextWord>& words)
{
    return !words.empty() && std::all_of(words.begin(), words.end(), [](const RecognizedTextWord& word) {
        return word.confidence >= TextLineMerger::acceptableConfidence;
    });
}

// Remembers which reading a word came from, so that both can be sorted together and parted again
// within a span.
struct ReadingWord
{
    RecognizedTextWord word;
    bool fromOther = false;
};

}  // namespace

bool TextLineMerger::isDoubtful(const RecognizedTextLine& line)
{
    // Without words, isAcceptable would call the line doubtful whatever its confidence, so the
    // line's own lowest value decides.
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
            // Digits and punctuation count in the total but not as another script: "版本 2.0" gives
            // 2 of 5, or 0.4.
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
    // Words may come from several lines of the page, so their order there need not run from left
    // to right.
    std::sort(words.begin(), words.end(),
              [](const RecognizedTextWord& a, const RecognizedTextWord& b) { return a.box.left() < b.box.left(); });
    return words;
}

RecognizedTextLine TextLineMerger::merged(const RecognizedTextLine& line, const std::vector<RecognizedTextWord>& other,
                                          bool mayHoldOtherScript)
{
    std::vector<RecognizedTextWord> onLine;
    for (const RecognizedTextWord& word : other) {
        if (liesOnLine(line.box, word))
            onLine.push_back(word);
    }
    // With no words on the line the share is 0, below the threshold, so an empty reading never
    // claims the line.
    const bool readInOtherScript = mayHoldOtherScript && otherScriptShare(onLine) >= otherScriptLineShare;

    // Spans: runs of words whose boxes overlap, across both readings; a span ends where both have a gap.
    std::vector<ReadingWord> all;
    for (const RecognizedTextWord& word : line.words)
        all.push_back({word, false});
    for (const RecognizedTextWord& word : onLine)
        all.push_back({word, true});
    std::stable_sort(all.begin(), all.end(),
                     [](const ReadingWord& a, const ReadingWord& b) { return a.word.box.left() < b.word.box.left(); });
    std::vector<std::vector<ReadingWord>> spans;
    int spanEnd = std::numeric_limits<int>::min();
    for (const ReadingWord& word : all) {
        const int left = word.word.box.left();
        // One past the last pixel, unlike QRect::right(). Boxes covering 0 to 40 and 30 to 70 form
        // one span, and a word starting at 70 opens the next.
        const int end = left + word.word.box.width();
        if (spans.empty() || left >= spanEnd) {
            spans.emplace_back();
            spanEnd = end;
        } else {
            // A short word can lie inside a longer one, so the end must not move back.
            spanEnd = std::max(spanEnd, end);
        }
        spans.back().push_back(word);
    }

    std::vector<RecognizedTextWord> chosen;
    bool changed = false;
    for (const std::vector<ReadingWord>& span : spans) {
        std::vector<RecognizedTextWord> current;
        std::vector<RecognizedTextWord> alternative;
        for (const ReadingWord& word : span)
            (word.fromOther ? alternative : current).push_back(word.word);
        const double alternativeShare = otherScriptShare(alternative);
        bool takeOther = false;
        if (std::any_of(current.begin(), current.end(), [](const RecognizedTextWord& word) {
                return word.confidence >= acceptableConfidence;
            })) {
            // Words read acceptably stay, and so do the words that share a span with them.
            takeOther = false;
        } else if (alternative.empty()) {
            // Near-random Latin guesses in a line of another script, where that script's reading saw no text.
            takeOther = readInOtherScript && weightedConfidence(current) < unreadableConfidence;
        } else if (isAcceptable(alternative)) {
            // The line's reading may have no word here, in which case this adds text that it
            // missed.
            takeOther = readInOtherScript || alternativeShare >= otherScriptSpanShare;
        } else {
            takeOther = readInOtherScript && alternativeShare >= otherScriptSpanShare
                && otherScriptShare(current) < otherScriptSpanShare;
        }
        changed = changed || takeOther;
        const std::vector<RecognizedTextWord>& pick = takeOther ? alternative : current;
        chosen.insert(chosen.end(), pick.begin(), pick.end());
    }
    // When dropping guesses would leave nothing, the original line is kept rather than an empty
    // one.
    if (!changed || chosen.empty())
        return line;

    RecognizedTextLine result;
    result.text = joined(chosen);
    result.box = line.box;
    result.confidence = weightedConfidence(chosen);
    result.lowestWordConfidence = 100.0f;
    for (const RecognizedTextWord& word : chosen) {
        // The box only grows, since a chosen word may stick out of the line by the slack or more.
        result.box |= word.box;
        result.lowestWordConfidence = std::min(result.lowestWordConfidence, word.confidence);
    }
    result.words = std::move(chosen);
    return result;
}
