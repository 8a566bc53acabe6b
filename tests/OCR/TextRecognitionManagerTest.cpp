#include "OCR/TextRecognitionError.h"
#include "OCR/TextRecognitionManager.h"

#include "Platform/PlatformBackend.h"
#include "support/TestPlatform.h"
#include "support/TextImages.h"
#include "support/TextRecognitionFixtures.h"

#include <QCoroTask>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

using Manager = TextRecognitionManager;

const QStringList kLines{QStringLiteral("The quick brown fox jumps"), QStringLiteral("over the lazy dog 42 times"),
                         QStringLiteral("Settings saved to notes.txt")};

QString fullText(const QImage& image)
{
    return QCoro::waitFor(Manager(testPlatform().textRecognition(), testPools()).extractFullText(image));
}

TEST(TextRecognitionManagerTest, returnsTheLinesInOrderJoinedWithoutTrailingLineFeed)
{
    EXPECT_EQ(fullText(TextImages::render(kLines)), kLines.join(QLatin1Char('\n')));
}

TEST(TextRecognitionManagerTest, readsTextOnATransparentBackground)
{
    const QImage image = TextImages::render(kLines, 28, QImage::Format_ARGB32, Qt::transparent);
    EXPECT_EQ(fullText(image), kLines.join(QLatin1Char('\n')));
}

TEST(TextRecognitionManagerTest, imageWithoutTextGivesEmptyTextAndNoError)
{
    QImage blank(640, 400, QImage::Format_RGB32);
    blank.fill(QColor(0xf4, 0xf4, 0xf4));
    EXPECT_EQ(fullText(blank), QString());
    EXPECT_EQ(fullText(QImage()), QString());
}

// A tooltip: one short word in a framed box, at screen size and enlarged twice, as people select it.
TEST(TextRecognitionManagerTest, aLoneShortWordOnASmallImageIsRead)
{
    for (const int pixelSize : {9, 11, 13}) {
        for (const int scale : {1, 2}) {
            QImage tip(62, 28, QImage::Format_RGB32);
            tip.fill(QColor(0xff, 0xff, 0xdc));
            QPainter painter(&tip);
            painter.setPen(Qt::black);
            painter.drawRect(tip.rect().adjusted(0, 0, -1, -1));
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(pixelSize);
            painter.setFont(font);
            painter.drawText(tip.rect(), Qt::AlignCenter, QStringLiteral("Pin"));
            painter.end();
            const QImage shown = tip.scaled(tip.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_EQ(fullText(shown), QStringLiteral("Pin")) << pixelSize << " px text, enlarged " << scale << " times";
        }
    }
}

TEST(TextRecognitionManagerTest, blocksHaveNormalisedBoxesAndUnitConfidences)
{
    const QImage image = TextImages::render(kLines);
    const auto blocks = QCoro::waitFor(Manager(testPlatform().textRecognition(), testPools()).recognizeText(image, {QStringLiteral("en-US")},
                                                               Manager::RecognitionLevel::accurate, true, true));
    ASSERT_EQ(blocks.size(), 3u);
    for (const auto& block : blocks) {
        EXPECT_GT(block.confidence, 0.5f);
        EXPECT_LE(block.confidence, 1.0f);
        EXPECT_GE(block.boundingBox.left(), 0.0);
        EXPECT_GE(block.boundingBox.top(), 0.0);
        EXPECT_LE(block.boundingBox.right(), 1.0);
        EXPECT_LE(block.boundingBox.bottom(), 1.0);
    }
    // The first line is the topmost, so its box is the nearest to the top edge.
    EXPECT_LT(blocks[0].boundingBox.bottom(), blocks[1].boundingBox.top());
    EXPECT_LT(blocks[1].boundingBox.bottom(), blocks[2].boundingBox.top());
    // A line drawn from 28 px inside the left edge starts near it.
    EXPECT_NEAR(blocks[0].boundingBox.left(), 28.0 / image.width(), 0.02);
}

TEST(TextRecognitionManagerTest, unknownLanguagesAreAFailure)
{
    EXPECT_TRUE(Manager(testPlatform().textRecognition(), testPools()).tesseractLanguages({QStringLiteral("xx-Nowhere")}).isEmpty());
    EXPECT_EQ(Manager(testPlatform().textRecognition(), testPools()).tesseractLanguages({QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en-US")}),
              (QStringList{QStringLiteral("chi_sim"), QStringLiteral("chi_tra"), QStringLiteral("eng")}));
    // QCoro::waitFor never returns from a task that throws, so the failure is caught inside a coroutine.
    const QImage image = TextImages::render(kLines);
    const QStringList languages{QStringLiteral("xx-Nowhere")};
    auto failure = [&]() -> QCoro::Task<QString> {
        try {
            co_await Manager(testPlatform().textRecognition(), testPools()).recognizeText(image, languages, Manager::RecognitionLevel::fast, false, false);
        } catch (const TextRecognitionError& error) {
            co_return error.errorDescription();
        }
        co_return QString();
    };
    EXPECT_EQ(QCoro::waitFor(failure()), QStringLiteral("No text recognition language data is installed"));
}

// Each generated screenshot, as a case of its own (ctest runs them side by side), compared with what the
// `tesseract` command reads in it with the same languages; the recogniser and the command each read it once.
class TextRecognitionFixtureTest : public ::testing::TestWithParam<std::string>
{
};

// Read at least as accurately as the command reads it. A page without Chinese is read by the English models alone
// (the Chinese ones never start for it), so it is read at least as accurately as the command with English alone,
// and within half a point of the command with all three: that one now and then takes a Latin word from a Chinese
// model ("iiihaqcd" where English reads "ilihaqcd").
// And no word that the command reads is left out: a page layout that takes aligned columns of short words apart
// (the labels of numbered lines) must not lose them where the command keeps them.
TEST_P(TextRecognitionFixtureTest, isReadAsWellAsByTheTesseractCommandWithEveryWordItReads)
{
    const TextRecognitionFixtures::Fixture fixture = TextRecognitionFixtures::named(QString::fromStdString(GetParam()));
    ASSERT_FALSE(fixture.image.isNull());
    QTemporaryDir folder;
    const QString path = folder.filePath(fixture.name + QStringLiteral(".png"));
    ASSERT_TRUE(fixture.image.save(path));
    const std::optional<QString> theirs = TextRecognitionFixtures::tesseractCommandText(path, true);
    if (!theirs)
        GTEST_SKIP() << "the tesseract command is not installed";
    const QString ours = fullText(QImage(path));
    const double ourRate = TextRecognitionFixtures::characterErrorRate(fixture.lines, ours);
    const double theirRate = TextRecognitionFixtures::characterErrorRate(fixture.lines, *theirs);
    EXPECT_EQ(TextRecognitionFixtures::wordsLeftOut(fixture.lines, *theirs, ours), QStringList())
        << "ours:\n" << ours.toStdString() << "\ntesseract:\n" << theirs->toStdString();
    if (TextRecognitionFixtures::hasCjk(fixture.lines)) {
        EXPECT_LE(ourRate, theirRate + 1e-9) << "ours:\n" << ours.toStdString() << "\ntesseract:\n" << theirs->toStdString();
        return;
    }
    const std::optional<QString> english = TextRecognitionFixtures::tesseractCommandText(path, true, QStringLiteral("eng"));
    ASSERT_TRUE(english);
    const double englishRate = TextRecognitionFixtures::characterErrorRate(fixture.lines, *english);
    EXPECT_LE(ourRate, englishRate + 1e-9) << "ours:\n" << ours.toStdString() << "\ntesseract -l eng:\n"
                                           << english->toStdString();
    EXPECT_LE(ourRate, theirRate + 0.005) << "ours:\n" << ours.toStdString() << "\ntesseract:\n" << theirs->toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screenshots, TextRecognitionFixtureTest, ::testing::ValuesIn(TextRecognitionFixtures::names()),
                         [](const ::testing::TestParamInfo<std::string>& fixture) {
                             std::string name = fixture.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Lines come out whole, in the page layout's reading order: the sidebar, then each text column top to bottom,
// columns left to right.
TEST(TextRecognitionManagerTest, linesComeOutWholeInReadingOrder)
{
    const TextRecognitionFixtures::Fixture desktop = TextRecognitionFixtures::named(QStringLiteral("desktop"));
    const QStringList read = fullText(desktop.image).split(QLatin1Char('\n'));
    const auto indexOf = [&](const QString& line) {
        for (int i = 0; i < read.size(); ++i) {
            if (TextRecognitionFixtures::editDistance(line, read[i].trimmed()) <= 1)
                return i;
        }
        return -1;
    };
    const QList<QStringList> columns{desktop.lines.mid(1, 7), desktop.lines.mid(8, 9), desktop.lines.mid(17, 9)};
    ASSERT_EQ(columns[2].first(), QStringLiteral("Status"));
    int previous = -1;
    for (const QStringList& column : columns) {
        for (const QString& line : column) {
            const int at = indexOf(line);
            EXPECT_GT(at, previous) << line.toStdString() << " in\n" << read.join(QLatin1Char('\n')).toStdString();
            previous = std::max(previous, at);
        }
    }
}

// A terminal's long listing: xterm (its `fixed` font, black on white) showing `ls -l` of a folder of known files,
// captured under Xvfb. Its fields stand in aligned columns with wide gaps, which a page layout takes apart into
// columns (every permission string first, then every owner, with the right-aligned sizes lost). Each row comes out
// as one line holding that row's fields in order, rows in order.
TEST(TextRecognitionManagerTest, aTerminalListingComesOutRowByRow)
{
    const QImage listing(QStringLiteral(VX_TEST_SOURCE_DIR "/OCR/fixtures/ls-long-listing.png"));
    ASSERT_FALSE(listing.isNull());
    struct Row
    {
        const char* permissions;
        const char* size;
        const char* date;
        const char* name;
    };
    const Row rows[] = {
        {"-rw-r--r--", "90210", "Nov 14 2023", "README.md"},      {"-rw-r--r--", "1234", "Nov 17 2023", "app.desktop"},
        {"-rw-r--r--", "283746", "Nov 20 2023", "build.ninja"},   {"-rw-r--r--", "7", "Nov 23 2023", "capture.png"},
        {"-rw-r--r--", "512", "Nov 26 2023", "config.json"},      {"-rw-r--r--", "65536", "Nov 29 2023", "data.bin"},
        {"-rw-r--r--", "512", "Dec 2 2023", "history.db"},        {"-rw-r--r--", "90210", "Dec 5 2023", "icon.svg"},
        {"-rwxr-xr-x", "3301", "Dec 8 2023", "install.sh"},       {"-rw-r--r--", "7", "Dec 11 2023", "license.txt"},
        {"-rw-r--r--", "65536", "Dec 14 2023", "main.cpp"},       {"-rw-r--r--", "4096", "Dec 17 2023", "notes.md"},
        {"-rw-r--r--", "7", "Dec 20 2023", "output.mov"},         {"-rw-r--r--", "512", "Dec 23 2023", "report.pdf"},
        {"-rw-r--r--", "283746", "Dec 26 2023", "settings.ini"},  {"-rwxr-xr-x", "283746", "Dec 29 2023", "setup.py"},
        {"-rw-r--r--", "512", "Jan 1 2024", "thumbnail.jpg"},     {"-rw-r--r--", "4096", "Jan 4 2024", "zeta.tar.gz"},
    };
    const QString text = fullText(listing);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto dump = [&] { return "read:\n" + text.toStdString(); };
    // The prompt and the total come first, each on a line of its own ("ls -l" may read as "ls -1").
    ASSERT_GE(lines.size(), 2) << dump();
    EXPECT_LE(TextRecognitionFixtures::editDistance(lines[0].simplified(), QStringLiteral("$ ls -l")), 1) << dump();
    EXPECT_EQ(lines[1].simplified(), QStringLiteral("total 1196")) << dump();
    int previous = 1;
    for (const Row& row : rows) {
        const QString expected = QStringLiteral("%1 1 root root %2 %3 %4")
                                     .arg(QLatin1String(row.permissions), QLatin1String(row.size),
                                          QLatin1String(row.date), QLatin1String(row.name));
        // The line read for this row: the one closest to it.
        int at = -1;
        int distance = std::numeric_limits<int>::max();
        for (int i = 0; i < lines.size(); ++i) {
            const int d = TextRecognitionFixtures::editDistance(expected, lines[i].simplified());
            if (d < distance) {
                distance = d;
                at = i;
            }
        }
        // The fixed font's "w" and "," now and then read as "u" and ".": a few characters, never a missing field.
        EXPECT_LE(distance, 3) << expected.toStdString() << "\n" << dump();
        EXPECT_EQ(at, previous + 1) << expected.toStdString() << " comes right after the row before it\n" << dump();
        previous = at;
        // The size and the date stand between the owners and the name, as ls printed them.
        const QString line = lines[at].simplified();
        const qsizetype owners = line.indexOf(QStringLiteral("root root"));
        const qsizetype size = line.indexOf(QLatin1Char(' ') + QLatin1String(row.size) + QLatin1Char(' '), owners);
        const qsizetype date = line.indexOf(QLatin1String(row.date), size);
        EXPECT_TRUE(owners > 0 && size > owners && date > size) << expected.toStdString() << "\n" << dump();
    }
    EXPECT_EQ(lines.size(), previous + 1) << "nothing follows the last row\n" << dump();
}

// Images taller than Tesseract can lay out are read in overlapping bands: every line once, in order, including
// one that lies where two bands overlap.
TEST(TextRecognitionManagerTest, imagesTallerThanTheEngineCanLayOutAreReadInBands)
{
    const QStringList lines{QStringLiteral("Top of the long page"), QStringLiteral("Where two bands overlap"),
                            QStringLiteral("Still in the middle part"), QStringLiteral("The very last line")};
    const int rows[] = {80, 16110, 30000, 39900};
    QImage tall(640, 40000, QImage::Format_RGB32);
    tall.fill(Qt::white);
    QPainter painter(&tall);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(20, rows[i], lines[i]);
    painter.end();
    EXPECT_EQ(fullText(tall), lines.join(QLatin1Char('\n')));

    // A band cannot be narrowed without cutting lines: an image too wide fails clearly instead of reading as empty.
    const QImage wide(33000, 40, QImage::Format_Grayscale8);
    const QStringList languages{QStringLiteral("en-US")};
    auto failure = [&]() -> QCoro::Task<QString> {
        try {
            co_await Manager(testPlatform().textRecognition(), testPools()).recognizeText(wide, languages, Manager::RecognitionLevel::accurate, true, true);
        } catch (const TextRecognitionError& error) {
            co_return error.errorDescription();
        }
        co_return QString();
    };
    EXPECT_EQ(QCoro::waitFor(failure()),
              QStringLiteral("The image is too wide to recognize text in (33000 pixels, at most 32767)"));
}

TEST(TextRecognitionManagerTest, collapsingLinebreaks)
{
    const struct
    {
        QString input;
        QString expected;
    } cases[] = {
        {QStringLiteral("a\nb\nc"), QStringLiteral("a b c")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a b")},
        {QStringLiteral("a\n\n\nb"), QStringLiteral("a b")},
        {QStringLiteral("a\n \nb"), QStringLiteral("a   b")},
        {QStringLiteral("a\rb"), QStringLiteral("a b")},
        {QStringLiteral("\n a \n"), QStringLiteral(" a ")},
        {QStringLiteral("a\u2028b\u0085c"), QStringLiteral("a b c")},
        {QStringLiteral("\n\r\n"), QString()},
        {QString(), QString()},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(Manager::collapsingLinebreaks(testCase.input), testCase.expected) << testCase.input.toStdString();
}

}  // namespace
