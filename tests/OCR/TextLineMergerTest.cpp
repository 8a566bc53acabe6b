/*
 * Turns planned words into boxes on one line and checks how a main reading is merged with other
 * readings of that line. Words of two readings meet where their boxes do, so the widths in the
 * cases decide which spans are compared. wordsFrom gives the bare words of the other readings and
 * lineFrom a full line for the main one, both from x 10 unless told otherwise. The later tests
 * cover picking a line's words out of a page, the level of doubt, the share of other scripts and
 * the joining of words.
 */
#include "OCR/TextLineMerger.h"

#include <gtest/gtest.h>

namespace {

// Words laid out left to right on one line 20 px high at y 100; each entry is text, confidence and width, and
// a gap of 10 px follows each word.
struct PlannedWord
{
    QString text;
    float confidence;
    // Several words can span the same stretch as one: widths of 18 and 12 with the 10 px gap
    // between them cover the same 40 px as a single word of width 40.
    int width;
};

std::vector<RecognizedTextWord> wordsFrom(const std::vector<PlannedWord>& planned, int left = 10, int top = 100)
{
    std::vector<RecognizedTextWord> words;
    int x = left;
    for (const PlannedWord& word : planned) {
        words.push_back({word.text, QRect(x, top, word.width, 20), word.confidence, {}});
        x += word.width + 10;
    }
    return words;
}

RecognizedTextLine lineFrom(const std::vector<PlannedWord>& planned)
{
    RecognizedTextLine line;
    line.words = wordsFrom(planned);
    // The spacing comes from joined, which doubtAndScripts checks against a fixed string, and not
    // from a rule of this helper.
    line.text = TextLineMerger::joined(line.words);
    // Starts at the top of the scale so that the words can only lower it; a line without words
    // keeps 100.
    line.lowestWordConfidence = 100;
    for (const RecognizedTextWord& word : line.words) {
        line.box |= word.box;
        line.lowestWordConfidence = std::min(line.lowestWordConfidence, word.confidence);
    }
    line.confidence = 90;
    return line;
}

TEST(TextLineMergerTest, mergesReadingsSpanBySpan)
{
    const struct
    {
        const char* name;
        std::vector<PlannedWord> main;
        std::vector<std::vector<PlannedWord>> others;
        QString expected;
    } cases[] = {
        {"an acceptable main reading is kept whatever the others read",
         {{"Display", 94, 60}, {"name", 94, 40}},
         {{{"显示", 97, 60}, {"名字", 97, 40}}},
         "Display name"},
        {"a doubtful mark read acceptably in another script is taken from it",
         {{"I", 72, 14}, {"send", 95, 40}, {"me", 94, 20}},
         {{{"国", 60, 14}, {"send", 93, 40}, {"me", 93, 20}}, {{"圖", 87, 14}, {"send", 90, 40}, {"me", 90, 20}}},
         "圖 send me"},
        {"another script's models reading Latin letters replace nothing in a Latin line",
         {{"M", 95, 10}, {"src/OCR/Manager.cpp", 64, 150}},
         {{{"M", 97, 10}, {"src/0CR/Manager.cpp", 92, 150}}},
         "M src/OCR/Manager.cpp"},
        {"a Latin span with a lone lookalike of another script is not replaced",
         {{"Total", 95, 40}, {"+7.2%", 84, 50}},
         {{{"Total", 90, 40}, {"十", 90, 10}, {"7.2%", 90, 30}}},
         "Total +7.2%"},
        {"a line that another reading puts in its script is read in it, Latin words from the main reading",
         {{"Ft", 28, 40}, {"Vellumix", 93, 70}, {"2.1", 90, 25}, {"@2R6)", 0, 60}},
         {{{"下", 93, 18}, {"载", 92, 12}, {"vellumix", 58, 70}, {"2.1", 92, 25}, {"安装", 93, 38}, {"包", 92, 12}}},
         "下载 Vellumix 2.1 安装包"},
        {"Latin guesses give way to a doubtful reading in the line's script, which no other doubtful one replaces",
         {{"Xz", 20, 70}},
         {{{"允许", 50, 70}}, {{"人", 54, 20}, {"允許", 91, 40}}},
         "允许"},
        {"a doubtful Latin word is not replaced by a doubtful reading in another script",
         {{"Last", 94, 40}, {"synced", 96, 60}, {"ag0", 73, 30}},
         {{{"Last", 90, 40}, {"synced", 90, 60}, {"十", 40, 30}}},
         "Last synced ag0"},
        {"guesses where a line's own script saw no text are dropped",
         {{"H42*34,", 0, 70}, {"BH3", 1, 30}},
         {{{"共", 93, 12}, {"42", 93, 24}, {"个", 97, 12}}},
         "共 42 个"},
        {"what an earlier reading read acceptably stays",
         {{"Q#", 10, 40}},
         {{{"点", 90, 40}}, {{"點", 97, 40}}},
         "点"},
        {"an acceptable word keeps the span it shares with a doubtful one",
         {{"早上", 93, 24}, {"九", 78, 12}, {"点", 97, 12}},
         {{{"上九", 95, 46}, {"点", 95, 12}}},
         "早上九点"},
        {"another reading with nothing on the line changes nothing",
         {{"Inbox", 80, 40}},
         {{}},
         "Inbox"},
    };
    for (const auto& testCase : cases) {
        // Merged with each other reading in turn, as each reads what the ones before it left in doubt.
        RecognizedTextLine merged = lineFrom(testCase.main);
        // Each result is the main line of the next round, so the order of the others matters: Q#
        // at 10 gives way to 点 at 90, and then 點 at 97 no longer replaces that.
        for (const std::vector<PlannedWord>& other : testCase.others)
            merged = TextLineMerger::merged(merged, wordsFrom(other));
        EXPECT_EQ(merged.text, testCase.expected) << testCase.name;
    }
}

TEST(TextLineMergerTest, anUnchangedLineComesBackAsItWasRead)
{
    RecognizedTextLine line = lineFrom({{"Three", 70, 40}, {"tickets", 95, 50}});
    line.text = QStringLiteral("Three  tickets");  // The engine's own spacing.
    line.confidence = 77;
    // Both readings of "Three", at 70 and 80, are below the 86 that passes as acceptable in
    // doubtAndScripts, so no word changes. The two blanks would shrink to one if the text were
    // joined anew.
    const RecognizedTextLine merged = TextLineMerger::merged(line, wordsFrom({{"Three", 80, 40}, {"tickets", 90, 50}}));
    EXPECT_EQ(merged.text, line.text);
    EXPECT_EQ(merged.confidence, line.confidence);
}

TEST(TextLineMergerTest, wordsOfOtherLinesAreIgnored)
{
    // The words of both other readings cover x 10 to 49 just as Wq does, so only the rows tell
    // them apart: this line covers y 100 to 119, the word below it y 130 to 149.
    const RecognizedTextLine line = lineFrom({{"Wq", 20, 40}});
    // A confident word of the next line down (y 130) and one on this line.
    std::vector<RecognizedTextWord> other = wordsFrom({{"下午", 95, 40}}, 10, 130);
    const std::vector<RecognizedTextWord> onLine = wordsFrom({{"今天", 95, 40}});
    EXPECT_EQ(TextLineMerger::merged(line, other).text, QStringLiteral("Wq"));
    other.insert(other.end(), onLine.begin(), onLine.end());
    EXPECT_EQ(TextLineMerger::merged(line, other).text, QStringLiteral("今天"));
}

TEST(TextLineMergerTest, wordsOnALineOfAWholePageReading)
{
    RecognizedTextLine first = lineFrom({{"今天", 95, 40}, {"的", 95, 20}});
    // lineFrom takes no row, so the line at y 140 is put together here. It is passed ahead of
    // `first`, so returning the leading line's words would fail the test.
    RecognizedTextLine second;
    second.words = wordsFrom({{"下午", 95, 40}}, 10, 140);
    second.box = second.words.front().box;
    const std::vector<RecognizedTextWord> words = TextLineMerger::wordsOnLine(first.box, {second, first});
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, QStringLiteral("今天"));
    EXPECT_EQ(words[1].text, QStringLiteral("的"));
}

TEST(TextLineMergerTest, doubtAndScripts)
{
    // The lowest word decides, whatever stands beside it: with 96 in both lines, 86 is still
    // acceptable and 85 is in doubt.
    EXPECT_FALSE(TextLineMerger::isDoubtful(lineFrom({{"Account", 96, 60}, {"Settings", 86, 60}})));
    EXPECT_TRUE(TextLineMerger::isDoubtful(lineFrom({{"Account", 96, 60}, {"Setings", 85, 60}})));

    // Both words have three characters and are 30 px wide, so the share is one half whether
    // characters, widths or words are counted.
    EXPECT_DOUBLE_EQ(TextLineMerger::otherScriptShare(wordsFrom({{"CPU", 90, 30}, {"使用率", 90, 30}})), 0.5);
    EXPECT_DOUBLE_EQ(TextLineMerger::otherScriptShare(wordsFrom({{"+4.1%", 90, 30}})), 0.0);
    // An empty list has nothing to divide by and must still give 0.
    EXPECT_DOUBLE_EQ(TextLineMerger::otherScriptShare({}), 0.0);

    // No blank between two Chinese characters, one between Chinese and Latin text or two Latin words.
    EXPECT_EQ(TextLineMerger::joined(wordsFrom({{"共", 90, 10}, {"42", 90, 10}, {"个", 90, 10}, {"文件", 90, 10},
                                                {"，", 90, 10}, {"其中", 90, 10}})),
              QStringLiteral("共 42 个文件，其中"));
}

}  // namespace
