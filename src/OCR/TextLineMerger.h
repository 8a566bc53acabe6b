#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <vector>

// Combines readings of the same text line by engines for different scripts, much as a multi-language engine picks
// a language per stretch of a line.
//
// The line is cut into spans at the gaps that every reading shares. Where the main reading is acceptable it stays.
// A doubtful span is taken from the first reading that reads it acceptably, asking first the reading that puts a
// good part of the line in its own script, if any. The models of one script also read the letters of another,
// confidently and often wrongly ("0CR" for "OCR", "十" for "+"): in a line that no other reading puts in its
// script, a span is therefore only taken from a reading that puts that span mostly in its script. A doubtful span
// that nothing may replace stays as the reading asked first read it.
//
// Pure functions; any thread.
class TextLineMerger
{
public:
    // The word confidence (0...100) from which a reading of a span is taken as it is, without asking the others.
    static constexpr float acceptableConfidence = 86.0f;
    // The share of a line's characters that another reading must put in its own script to read the line.
    static constexpr double otherScriptLineShare = 0.25;
    // The share of a span's characters that another reading must put in its own script to replace the span in a
    // line read in the main script.
    static constexpr double otherScriptSpanShare = 0.5;

    // Whether some word of the line is read below acceptableConfidence, so that other scripts may read it better.
    static bool isDoubtful(const RecognizedTextLine& line);

    // `line` as the main engine read it, merged with `others`: the words that each other engine read where the
    // line lies, in order of preference. Words whose middle lies outside the line's box belong to other lines and
    // are ignored. The line comes back unchanged when nothing of another reading is taken.
    static RecognizedTextLine merged(const RecognizedTextLine& line,
                                     const std::vector<std::vector<RecognizedTextWord>>& others);

    // The share (0...1) of the words' characters, blanks aside, that are letters of a script other than Latin.
    static double otherScriptShare(const std::vector<RecognizedTextWord>& words);
    // The words of the lines of a whole-page reading that lie on the line `box`.
    static std::vector<RecognizedTextWord> wordsOnLine(const QRect& box, const std::vector<RecognizedTextLine>& page);

    // Words joined as they are written: a blank between words, none between two Chinese or Japanese characters.
    static QString joined(const std::vector<RecognizedTextWord>& words);
};
