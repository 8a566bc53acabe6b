#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <vector>

// Combines two readings of the same text line, by engines for different scripts, much as a multi-language engine
// picks a language per stretch of a line; a line is merged with each other reading in turn.
//
// The line is cut into spans at the gaps that both readings share. A span with a word that the line's reading read
// acceptably stays. A doubtful span is taken from the other reading when that reads it acceptably; or, in a line
// that the other reading puts in its own script, when the other reading puts the span in its script and the line's
// reading does not (Latin guesses at Chinese characters give way to a doubtful Chinese reading). In such a line,
// words read as little better than guesses where the other reading saw no text are dropped. The models of one
// script also read the letters of another, confidently and often wrongly ("0CR" for "OCR", "十" for "+"): in a line
// that the other reading does not put in its script, a span is only taken when the other reading puts the span
// mostly in its script.
//
// Pure functions; any thread.
class TextLineMerger
{
public:
    // The word confidence (0...100) from which a reading of a span is taken as it is, without asking the others.
    static constexpr float acceptableConfidence = 86.0f;
    // The word confidence (0...100) below which a reading is little better than a guess.
    static constexpr float unreadableConfidence = 50.0f;
    // The share of a line's characters that another reading must put in its own script to read the line.
    static constexpr double otherScriptLineShare = 0.25;
    // The share of a span's characters that another reading must put in its own script to replace the span in a
    // line read in the main script.
    static constexpr double otherScriptSpanShare = 0.5;

    // Whether some word of the line is read below acceptableConfidence, so that other scripts may read it better.
    static bool isDoubtful(const RecognizedTextLine& line);

    // `line` merged with `other`, the words that another engine read where the line lies (words whose middle
    // lies outside the line's box belong to other lines and are ignored). The line comes back unchanged when
    // nothing of the other reading is taken. Without `mayHoldOtherScript` (the line's main reading shows no
    // characters of another script: IdeographCheck), the other reading never counts as the line's script: the
    // other script's models guess at symbols and code in their own script as readily as the Latin ones do.
    static RecognizedTextLine merged(const RecognizedTextLine& line, const std::vector<RecognizedTextWord>& other,
                                     bool mayHoldOtherScript = true);

    // The share (0...1) of the words' characters, blanks aside, that are letters of a script other than Latin.
    static double otherScriptShare(const std::vector<RecognizedTextWord>& words);
    // The words of the lines of a whole-page reading that lie on the line `box`.
    static std::vector<RecognizedTextWord> wordsOnLine(const QRect& box, const std::vector<RecognizedTextLine>& page);

    // Words joined as they are written: a blank between words, none between two Chinese or Japanese characters.
    static QString joined(const std::vector<RecognizedTextWord>& words);
};
