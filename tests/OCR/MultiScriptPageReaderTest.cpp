#include "OCR/MultiScriptPageReader.h"

#include "OCR/TextLineMerger.h"
#include "Platform/TextRecognitionEngines.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

namespace {

// An engine that reads what it is told: `page` on a page pass, and on a line reading the words of `page` that lie
// in the box. Each fake is used by one reading at a time, as a real engine is by its thread.
class ScriptedEngine : public TextRecognitionEngine
{
public:
    std::vector<RecognizedTextLine> page;
    // A page pass that runs until it is called off (or 5 s pass), as a slow engine's would.
    bool slowPagePass = false;

    std::atomic<int> pagePasses{0};
    std::atomic<bool> calledOff{false};

    std::vector<QRect> lineBoxes() const
    {
        const std::lock_guard guard(m_lock);
        return m_lineBoxes;
    }

    void setImage(const QImage&, int) override {}

    // What the layout finds; none sends the reading to a page pass.
    std::vector<QRect> laidOut;
    std::vector<QRect> layOutLines() override { return laidOut; }

    std::vector<RecognizedTextLine> recognizePage(const std::function<bool()>& cancelled) override
    {
        ++pagePasses;
        if (slowPagePass && cancelled) {
            const QDeadlineTimer deadline(5000);
            while (!cancelled() && !deadline.hasExpired())
                QThread::msleep(1);
            if (cancelled()) {
                calledOff = true;
                return {};
            }
        }
        return page;
    }

    RecognizedTextLine recognizeLine(const QRect& box) override
    {
        {
            const std::lock_guard guard(m_lock);
            m_lineBoxes.push_back(box);
        }
        RecognizedTextLine read;
        for (const RecognizedTextLine& candidate : page) {
            for (const RecognizedTextWord& word : candidate.words) {
                if (box.contains(word.box.center())) {
                    read.words.push_back(word);
                    read.box |= word.box;
                }
            }
        }
        return read;
    }

    // What a block reading returns, and the boxes it was asked to read.
    std::vector<RecognizedTextLine> block;
    std::vector<QRect> blockBoxes;

    // Without `block`, the lines of `page` whose middle lies in the box.
    std::vector<RecognizedTextLine> recognizeBlock(const QRect& box) override
    {
        const std::lock_guard guard(m_lock);
        blockBoxes.push_back(box);
        if (!block.empty())
            return block;
        std::vector<RecognizedTextLine> inBox;
        for (const RecognizedTextLine& candidate : page) {
            if (box.contains(candidate.box.center()))
                inBox.push_back(candidate);
        }
        return inBox;
    }

    std::vector<RecognizedTextLine> recognizeScattered(const QRect&) override { return {}; }

private:
    mutable std::mutex m_lock;
    std::vector<QRect> m_lineBoxes;
};

class ScriptedEngines : public TextRecognitionEngines
{
public:
    std::map<QString, ScriptedEngine> engines;
    QStringList failing;

    // The language sets whose engines were asked for, in any order.
    QStringList asked() const
    {
        const std::lock_guard guard(m_lock);
        return m_asked;
    }

    TextRecognitionEngine& forCurrentThread(const QString& languages) override
    {
        {
            const std::lock_guard guard(m_lock);
            if (!m_asked.contains(languages))
                m_asked << languages;
        }
        if (failing.contains(languages))
            throw TextRecognitionEngineError("no data for " + languages.toStdString());
        return engines.at(languages);
    }
    QStringList installedLanguages() override { return {}; }

private:
    mutable std::mutex m_lock;
    QStringList m_asked;
};

// One line of words at row `row` (each row 40 px apart), laid out left to right with 10 px gaps.
RecognizedTextLine line(int row, const std::vector<std::pair<QString, float>>& words)
{
    RecognizedTextLine result;
    int x = 20;
    result.lowestWordConfidence = 100;
    for (const auto& [text, confidence] : words) {
        const QRect box(x, 20 + row * 40, 12 * int(text.size()), 20);
        result.words.push_back({text, box, confidence, {}});
        result.box |= box;
        result.lowestWordConfidence = std::min(result.lowestWordConfidence, confidence);
        x += box.width() + 10;
    }
    QStringList texts;
    for (const RecognizedTextWord& word : result.words)
        texts << word.text;
    result.text = texts.join(QLatin1Char(' '));
    result.confidence = 90;
    return result;
}

QStringList textsOf(const std::vector<RecognizedTextLine>& lines)
{
    QStringList texts;
    for (const RecognizedTextLine& read : lines)
        texts << read.text;
    return texts;
}

const QImage blankPage(400, 300, QImage::Format_Grayscale8);

TEST(MultiScriptPageReaderTest, aPageReadWithoutDoubtCallsTheOtherReadingsOff)
{
    ScriptedEngines engines;
    engines.engines["eng"].page = {line(0, {{"Account", 96}, {"Settings", 92}}), line(1, {{"Cancel", 96}})};
    ScriptedEngine& chinese = engines.engines["chi_sim"];
    chinese.page = {line(0, {{"账户", 95}})};
    chinese.slowPagePass = true;
    QThreadPool pool;

    const std::vector<RecognizedTextLine> read = MultiScriptPageReader(engines, pool).read(blankPage, 96, "eng", {"chi_sim"});
    EXPECT_EQ(textsOf(read), (QStringList{"Account Settings", "Cancel"}));
    ASSERT_TRUE(pool.waitForDone(10000));
    EXPECT_TRUE(chinese.calledOff || chinese.pagePasses == 0);
    EXPECT_TRUE(chinese.lineBoxes().empty());
}

// A page the layout takes apart into columns (a log's dates beside its messages) is read block by block, each
// block's rows across its whole width, whatever the number of threads that share the reading; a block of many rows
// is read in bands, and the rows come out in their order.
TEST(MultiScriptPageReaderTest, aLaidOutPageIsReadRowByRowInBlocks)
{
    for (const int threads : {1, 2, 3}) {
        for (const int rowCount : {3, 60}) {
            ScriptedEngines engines;
            ScriptedEngine& english = engines.engines["eng"];
            QImage page(400, 40 + 40 * rowCount, QImage::Format_Grayscale8);
            page.fill(Qt::white);
            QStringList expected;
            for (int row = 0; row < rowCount; ++row) {
                const RecognizedTextLine read = line(row, {{"Dec", 95}, {"24", 95}, {QStringLiteral("sshd[%1]:").arg(row), 95}});
                english.page.push_back(read);
                expected << read.text;
                // The layout finds the dates and the messages, each a column of its own.
                english.laidOut.push_back(read.words.front().box);
                english.laidOut.push_back(read.words.back().box);
                // Every word is ink on the page.
                for (const RecognizedTextWord& word : read.words) {
                    for (int y = word.box.top(); y <= word.box.bottom(); ++y)
                        std::fill_n(page.scanLine(y) + word.box.left(), word.box.width(), uchar(0));
                }
            }
            QThreadPool pool;
            pool.setMaxThreadCount(threads);

            const std::vector<RecognizedTextLine> read = MultiScriptPageReader(engines, pool).read(page, 96, "eng", {});
            EXPECT_EQ(textsOf(read), expected) << threads << " threads, " << rowCount << " rows";
            ASSERT_TRUE(pool.waitForDone(10000));
        }
    }
}

// With one pool thread the readings queue up; with several they overlap. Either way the result is the same.
TEST(MultiScriptPageReaderTest, theDoubtfulWordsOfAMostlyReadablePageAreReadAgainOnTheirOwn)
{
    for (const int threads : {1, 2, 3}) {
        ScriptedEngines engines;
        const RecognizedTextLine doubtful = line(1, {{"I", 72}, {"send", 95}, {"me", 94}});
        engines.engines["eng"].page = {line(0, {{"Account", 96}, {"Settings", 92}}), doubtful,
                                       line(2, {{"Display", 94}, {"name", 94}}), line(3, {{"Cancel", 96}})};
        for (const char* languages : {"chi_sim", "chi_tra"}) {
            ScriptedEngine& other = engines.engines[languages];
            other.page = {line(0, {{"Account", 97}, {"Settings", 97}}), line(2, {{"显示", 97}, {"名字", 97}})};
            other.slowPagePass = true;
        }
        engines.engines["chi_sim"].page.push_back(line(1, {{"国", 60}, {"send", 93}, {"me", 93}}));
        engines.engines["chi_tra"].page.push_back(line(1, {{"圖", 87}, {"send", 90}, {"me", 90}}));
        QThreadPool pool;
        pool.setMaxThreadCount(threads);

        const std::vector<RecognizedTextLine> read =
            MultiScriptPageReader(engines, pool).read(blankPage, 96, "eng", {"chi_sim", "chi_tra"});
        EXPECT_EQ(textsOf(read), (QStringList{"Account Settings", "圖 send me", "Display name", "Cancel"}))
            << threads << " threads";
        // Only the doubtful word is read again, once by each engine.
        for (const char* languages : {"chi_sim", "chi_tra"}) {
            const std::vector<QRect> boxes = engines.engines[languages].lineBoxes();
            ASSERT_EQ(boxes.size(), 1u) << languages;
            EXPECT_TRUE(boxes.front().contains(doubtful.words.front().box)) << languages;
            EXPECT_FALSE(boxes.front().intersects(doubtful.words.back().box)) << languages;
        }
        ASSERT_TRUE(pool.waitForDone(10000));
    }
}

TEST(MultiScriptPageReaderTest, aPageMostlyInAnotherScriptIsReadWholeByItsEngine)
{
    ScriptedEngines engines;
    engines.engines["eng"].page = {line(0, {{"Ft", 28}, {"Vellumix", 93}, {"@2R6)", 0}}),
                                   line(1, {{"H42*34,", 0}, {"BH3", 1}}), line(2, {{"Status", 96}})};
    ScriptedEngine& chinese = engines.engines["chi_sim"];
    chinese.page = {line(0, {{"下载", 93}, {"vellumix", 58}, {"安装", 93}}), line(1, {{"共", 93}, {"42", 93}, {"个", 97}}),
                    line(2, {{"状态", 70}})};
    QThreadPool pool;

    const std::vector<RecognizedTextLine> read = MultiScriptPageReader(engines, pool).read(blankPage, 96, "eng", {"chi_sim"});
    // The first two lines are Chinese; the confident Latin line and the confident Latin word stay.
    EXPECT_EQ(textsOf(read), (QStringList{"下载 Vellumix 安装", "共 42 个", "Status"}));
    EXPECT_GE(chinese.pagePasses, 1);
    EXPECT_TRUE(chinese.lineBoxes().empty());
    ASSERT_TRUE(pool.waitForDone(10000));
}

TEST(MultiScriptPageReaderTest, aPageWithManyDoubtfulWordsIsReadWhole)
{
    ScriptedEngines engines;
    std::vector<RecognizedTextLine> mainPage;
    std::vector<RecognizedTextLine> otherPage;
    for (int row = 0; row < int(MultiScriptPageReader::mostSeparateStretches) + 1; ++row) {
        mainPage.push_back(line(row, {{"Item", 96}, {"I", 72}}));
        otherPage.push_back(line(row, {{"Item", 90}, {"圖", 90}}));
    }
    engines.engines["eng"].page = mainPage;
    ScriptedEngine& chinese = engines.engines["chi_tra"];
    chinese.page = otherPage;
    QThreadPool pool;

    const std::vector<RecognizedTextLine> read = MultiScriptPageReader(engines, pool).read(blankPage, 96, "eng", {"chi_tra"});
    ASSERT_EQ(read.size(), mainPage.size());
    EXPECT_EQ(read.back().text, QStringLiteral("Item 圖"));
    EXPECT_TRUE(chinese.lineBoxes().empty());
    EXPECT_GE(chinese.pagePasses, 1);
    ASSERT_TRUE(pool.waitForDone(10000));
}

// A word as a Latin reading cuts it: capitals and digits 14 px high, other letters 10 px, or (`square`) every
// character a 20 px square, as square characters are cut when they are read as Latin letters.
RecognizedTextWord cutWord(const QString& text, float confidence, int left, int row, bool square = false)
{
    RecognizedTextWord word{text, {}, confidence, {}};
    const int baseline = 40 + row * 40;
    int x = left;
    for (const QChar c : text) {
        const QSize size = square ? QSize(20, 20) : c.isUpper() || c.isDigit() ? QSize(9, 14) : QSize(8, 10);
        word.glyphs.emplace_back(QPoint(x, baseline - size.height()), size);
        word.box |= word.glyphs.back();
        x += size.width() + 1;
    }
    return word;
}

RecognizedTextLine lineOf(std::vector<RecognizedTextWord> words)
{
    RecognizedTextLine result;
    result.lowestWordConfidence = 100;
    for (const RecognizedTextWord& word : words) {
        result.box |= word.box;
        result.lowestWordConfidence = std::min(result.lowestWordConfidence, word.confidence);
    }
    result.text = TextLineMerger::joined(words);
    result.confidence = 90;
    result.words = std::move(words);
    return result;
}

// The other engines start only when the main reading shows their characters: doubtful Latin words alone (random
// letters, with a stray square glyph among them) never start them.
TEST(MultiScriptPageReaderTest, theOtherEnginesStartOnlyWhenTheMainReadingShowsTheirCharacters)
{
    const auto numbered = [](int row, const QString& letters, float confidence) {
        return lineOf({cutWord(QStringLiteral("Line"), 97, 20, row), cutWord(QStringLiteral("07:"), 96, 60, row),
                       cutWord(QStringLiteral("The"), 97, 100, row), cutWord(letters, confidence, 140, row)});
    };
    // Random letters read doubtfully, one of them with a stray square box among its glyphs.
    std::vector<RecognizedTextLine> latinPage;
    const std::pair<const char*, float> letters[] = {{"ueacftcs", 58}, {"iiihaqcd", 32}, {"rmxdomto", 69},
                                                      {"mawzpiwq", 74}, {"ctsvljzn", 59}, {"krbvkwdc", 66}};
    for (int row = 0; row < 6; ++row)
        latinPage.push_back(numbered(row, letters[row].first, letters[row].second));
    RecognizedTextWord strayBox = cutWord(QStringLiteral("ypvwpkts"), 28, 140, 6);
    strayBox.glyphs[5] = QRect(strayBox.glyphs[5].topLeft() - QPoint(0, 10), QSize(20, 20));
    latinPage.push_back(lineOf({cutWord("Line", 97, 20, 6), strayBox}));
    std::vector<RecognizedTextLine> mixedPage = latinPage;
    mixedPage.push_back(lineOf({cutWord("Open", 96, 20, 7), cutWord("Ft", 28, 70, 7, true)}));

    const struct
    {
        const char* name;
        std::vector<RecognizedTextLine> page;
        bool othersStart;
    } cases[] = {
        {"a Latin page with doubtful words", latinPage, false},
        {"the same page with a word cut into squares taller than its capitals", mixedPage, true},
    };
    for (const auto& testCase : cases) {
        ScriptedEngines engines;
        engines.engines["eng"].page = testCase.page;
        std::vector<RecognizedTextLine> chinesePage;
        for (int row = 0; row < 8; ++row)
            chinesePage.push_back(lineOf({cutWord("下载", 93, 70, row, true)}));
        engines.engines["chi_sim"].page = chinesePage;
        engines.engines["chi_tra"].page = chinesePage;
        QThreadPool pool;

        const QStringList read = textsOf(MultiScriptPageReader(engines, pool).read(blankPage, 96, "eng", {"chi_sim", "chi_tra"}));
        ASSERT_TRUE(pool.waitForDone(10000));
        EXPECT_EQ(engines.asked().contains("chi_sim"), testCase.othersStart) << testCase.name;
        EXPECT_EQ(engines.asked().contains("chi_tra"), testCase.othersStart) << testCase.name;
        EXPECT_EQ(read.mid(0, 7), textsOf(latinPage)) << testCase.name;
        if (testCase.othersStart) {
            EXPECT_EQ(read.value(7), QStringLiteral("Open 下载")) << testCase.name;
        }
    }
}

// A page of code read doubtfully in Latin is mostly unreadable, so the other engines read it whole; their models
// guess at `x= <<=` in their own script ("全生 加計"), as doubtfully. Those guesses replace only words that the Latin
// reading cut like their characters.
TEST(MultiScriptPageReaderTest, aDoubtfulReadingInAnotherScriptReplacesOnlyWordsCutLikeItsCharacters)
{
    const struct
    {
        const char* name;
        bool cutSquare;
        QString expected;
    } cases[] = {
        {"symbols cut as Latin letters", false, QStringLiteral("x= <<=")},
        {"the same words cut into squares taller than the page's capitals", true, QStringLiteral("全生加計")},
    };
    for (const auto& testCase : cases) {
        ScriptedEngines engines;
        engines.engines["eng"].page = {lineOf({cutWord("Line", 97, 20, 0)}),
                                       lineOf({cutWord("x=", 14, 20, 1, testCase.cutSquare),
                                               cutWord("<<=", 26, 60, 1, testCase.cutSquare)})};
        ScriptedEngine& chinese = engines.engines["chi_sim"];
        chinese.page = {lineOf({cutWord("Line", 90, 20, 0)}),
                        lineOf({cutWord("全生", 10, 20, 1, true), cutWord("加計", 5, 70, 1, true)})};
        QThreadPool pool;

        const QStringList read = textsOf(MultiScriptPageReader(engines, pool).read(blankPage, 96, "eng", {"chi_sim"}));
        ASSERT_TRUE(pool.waitForDone(10000));
        EXPECT_GE(chinese.pagePasses, 1) << testCase.name;
        EXPECT_EQ(read, (QStringList{QStringLiteral("Line"), testCase.expected})) << testCase.name;
    }
}

TEST(MultiScriptPageReaderTest, anOtherScriptWithoutDataIsLeftOutAndAMissingMainScriptFails)
{
    ScriptedEngines engines;
    engines.engines["eng"].page = {line(0, {{"Ft", 28}, {"@2R6)", 0}})};
    engines.failing = {"chi_sim"};
    QThreadPool pool;
    EXPECT_EQ(textsOf(MultiScriptPageReader(engines, pool).read(blankPage, 96, "eng", {"chi_sim"})), QStringList{"Ft @2R6)"});

    engines.failing = {"eng"};
    EXPECT_THROW(MultiScriptPageReader(engines, pool).read(blankPage, 96, "eng", {"chi_sim"}), TextRecognitionEngineError);
    ASSERT_TRUE(pool.waitForDone(10000));
}

}  // namespace
