// Text recognition on what people really capture, shown by real programs: logs and listings in a pager and in a
// terminal's scrollback in three fonts (xterm's bitmap `fixed` among them), with and without the window's frame and
// the desktop around, areas whose edges cut rows, tables that are tables, source code, a manual page, a GTK and a Qt
// dialog, 9 px interface text, Chinese interface text and a tall page stitched from screens. Each picture is read by
// `vellumix capture-text --in` as a person's screenshot file: its rows are read once and in order, with at most 3 %
// of its characters wrong, and never worse than the `tesseract` command reading it as one block.

#include "support/CorpusPages.h"
#include "support/PagesOnScreen.h"
#include "support/ProcessRunner.h"
#include "support/RowByRowReading.h"
#include "support/TextRecognitionFixtures.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

namespace Fixtures = TextRecognitionFixtures;
using Font = PagesOnScreen::Font;
using Framing = PagesOnScreen::Framing;
using RowByRowReading::Shortfall;

// A picture of a page and the rows a person sees in it, top to bottom.
struct Shot
{
    QString path;
    QStringList rows;
};

// A picture of `area` of the root window, as another screenshot tool saves it.
QString importArea(const QString& path, const QRect& area)
{
    const QString geometry = QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    const ProcessResult taken = ProcessRunner::runWhileProcessingEvents(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                                       QStringLiteral("-crop"), geometry, path});
    EXPECT_EQ(taken.exitCode, 0) << taken.err().toStdString();
    return path;
}

QStringList withoutOverstrikes(const QStringList& lines)
{
    static const QRegularExpression overstrike(QStringLiteral(".\\x08"));
    QStringList plain;
    for (QString line : lines)
        plain << line.remove(overstrike);
    return plain;
}

QStringList firstLines(const QStringList& lines, int count)
{
    return lines.mid(0, count);
}

class TextRecognitionCorpus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // VX_KEEP_CORPUS keeps the pictures, each beside the rows it shows (shot-0.png.txt), to look at what was read.
        if (qEnvironmentVariableIsSet("VX_KEEP_CORPUS")) {
            m_folder.setAutoRemove(false);
            std::printf("pictures in %s\n", qPrintable(m_folder.path()));
        }
        if (const std::optional<QString> tool = PagesOnScreen::missingTool())
            GTEST_SKIP() << tool->toStdString() << " is not installed";
        for (const char* tool : {"import", "tesseract"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
    }

    // The picture of what the screen shows in a page's area.
    Shot shot(const PagesOnScreen::Shown& shown)
    {
        if (shown.area.isEmpty())
            return {};
        return {importArea(m_folder.filePath(QStringLiteral("shot-%1.png").arg(m_shots++)), shown.area), shown.rows};
    }

    // A terminal's picture as `framing` takes it, and the rows of `lines` it shows.
    Shot terminalShot(const QStringList& lines, Font font, int columns, int rows, Framing framing, bool throughPager = true)
    {
        return shot(m_pages.terminalPage(lines, font, columns, rows, framing, throughPager));
    }

    // A tall picture of `pages` screens of `lines` in a pager, each page stitched under the one before, as a
    // scrolling capture joins them.
    Shot stitchedShot(const QStringList& lines, int columns, int rows, int pages)
    {
        const QString window = m_pages.terminal(lines, Font::dejaVu10, columns, rows, true);
        const std::optional<PagesOnScreen::Placement> placement = PagesOnScreen::placementOf(window);
        if (!placement) {
            ADD_FAILURE() << "the terminal's place is known";
            return {};
        }
        const int cell = placement->client.height() / rows;
        const QRect text(placement->client.topLeft(), QSize(placement->client.width(), (rows - 1) * cell));
        QImage tall(text.width(), text.height() * pages, QImage::Format_RGB32);
        QPainter painter(&tall);
        QImage before;
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                ProcessRunner::runWhileProcessingEvents(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("space")});
            EXPECT_TRUE(QTest::qWaitFor([&] { return PagesOnScreen::wholeScreen().copy(text) != before; }, 30000)) << "the pager turns a page";
            EXPECT_TRUE(PagesOnScreen::waitUntilSettled(placement->client, rows, rows - 1));
            before = PagesOnScreen::wholeScreen().copy(text);
            painter.drawImage(0, page * text.height(), before);
        }
        painter.end();
        const QString path = m_folder.filePath(QStringLiteral("stitched.png"));
        EXPECT_TRUE(tall.save(path));
        return {path, firstLines(lines, pages * (rows - 1))};
    }

    // Reads the shot with vellumix and with the `tesseract` command, checks ours and returns it.
    QString expectReadRowByRow(const Shot& shot, const Shortfall& allowed = {})
    {
        QString ours;
        readRowByRow(shot, allowed, ours);
        return ours;
    }

    void readRowByRow(const Shot& shot, const Shortfall& allowed, QString& ours)
    {
        ASSERT_FALSE(shot.path.isEmpty());
        ASSERT_FALSE(shot.rows.isEmpty());
        if (!m_folder.autoRemove()) {
            QFile rows(shot.path + QStringLiteral(".txt"));
            EXPECT_TRUE(rows.open(QIODevice::WriteOnly) && rows.write(shot.rows.join(QLatin1Char('\n')).toUtf8()) >= 0);
        }
        const ProcessResult read = ProcessRunner::runWhileProcessingEvents(ProcessRunner::vellumixPath(), {QStringLiteral("capture-text"), QStringLiteral("--in"), shot.path});
        ASSERT_EQ(read.exitCode, 0) << read.err().toStdString();
        ours = QJsonDocument::fromJson(read.standardOutput).object().value(QStringLiteral("text")).toString();
        const std::optional<QString> theirs = Fixtures::tesseractBlockText(shot.path);
        ASSERT_TRUE(theirs) << "the tesseract command reads the picture";
        RowByRowReading::expectReadRowByRow(shot.rows, ours, *theirs, allowed);
    }

    QTemporaryDir m_folder;
    PagesOnScreen m_pages{m_folder.path()};
    int m_shots = 0;
};

constexpr int kColumns = PagesOnScreen::terminalColumns;
constexpr int kRows = PagesOnScreen::terminalRows;

QStringList syslogRows()
{
    return PagesOnScreen::syslogLines();
}

// What `pattern` matches in the rows shown is read as they show it, as often as they do.
void expectEveryRowsWordRead(const QStringList& rows, const QString& read, const QRegularExpression& pattern)
{
    const QString shown = rows.join(QLatin1Char('\n'));
    QStringList words;
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(shown); it.hasNext();) {
        const QString word = it.next().captured();
        if (!words.contains(word))
            words << word;
    }
    EXPECT_FALSE(words.isEmpty());
    for (const QString& word : words)
        EXPECT_EQ(read.count(word), shown.count(word)) << word.toStdString() << " in\n" << read.toStdString();
}

TEST_F(TextRecognitionCorpus, ASyslogInAPagerInDejaVuSansMono)
{
    const Shot page = terminalShot(syslogRows(), Font::dejaVu10, kColumns, kRows, Framing::text);
    // A `1` after letters is read as the page's other ones look, not as "debian-sal".
    expectEveryRowsWordRead(page.rows, expectReadRowByRow(page), QRegularExpression(QStringLiteral("debian-\\S+")));
}

TEST_F(TextRecognitionCorpus, ASyslogInAPagerInXtermsBitmapFont)
{
    // The bitmap font's 1 and l are told apart a few times in a hundred only; after letters, as the page's other
    // ones look.
    const Shot page = terminalShot(syslogRows(), Font::fixed, kColumns, kRows, Framing::text);
    expectEveryRowsWordRead(page.rows, expectReadRowByRow(page), QRegularExpression(QStringLiteral("debian-\\S+")));
}

TEST_F(TextRecognitionCorpus, ASyslogWithTheWindowsFrameAndTheDesktopAround)
{
    const Shot page = terminalShot(syslogRows(), Font::dejaVu10, kColumns, kRows, Framing::frameAndDesktop);
    const QString read = expectReadRowByRow(page);
    // A terminal shows no blank after a colon: each row's MAC address is read whole, not as "52:54:00: 12:34:56: fe".
    expectEveryRowsWordRead(page.rows, read, QRegularExpression(QStringLiteral("MAC=\\S+")));
}

TEST_F(TextRecognitionCorpus, TheBitmapFontWithTheWindowsFrameAndTheDesktopAround)
{
    expectReadRowByRow(terminalShot(CorpusPages::syslog(20, 79), Font::fixed, 80, 8, Framing::frameAndDesktop));
}

TEST_F(TextRecognitionCorpus, RowsCutByTheAreasEdgesAreLeftOutAndTheRestKeptWhole)
{
    expectReadRowByRow(terminalShot(syslogRows(), Font::dejaVu10, kColumns, 12, Framing::rowsCutByTheEdges));
}

TEST_F(TextRecognitionCorpus, RowsOfTheBitmapFontCutByTheAreasEdges)
{
    expectReadRowByRow(terminalShot(syslogRows(), Font::fixed, kColumns, 12, Framing::rowsCutByTheEdges));
}

TEST_F(TextRecognitionCorpus, AJournalInATerminalsScrollbackInASmallFont)
{
    expectReadRowByRow(terminalShot(CorpusPages::timestampedLog(80, kColumns - 1), Font::dejaVu8, kColumns, 30, Framing::text, false));
}

TEST_F(TextRecognitionCorpus, AKernelLogInTheBitmapFont)
{
    QStringList kernel;
    for (int i = 0; i < 40; ++i) {
        kernel << QStringLiteral("[%1.%2] usb 1-%3: new high-speed USB device number %4 using xhci_hcd")
                      .arg(12 + i * 3, 5).arg(100000 + i * 7919 % 900000, 6, 10, QLatin1Char('0')).arg(i % 7 + 1).arg(i + 2);
    }
    expectReadRowByRow(terminalShot(kernel, Font::fixed, kColumns, kRows, Framing::text, false));
}

TEST_F(TextRecognitionCorpus, ATableAlignedIntoColumnsIsReadRowByRow)
{
    // Every row, the header too: marks read in its wide gaps ("VSZ = RSS = STAT") had it misread.
    expectReadRowByRow(terminalShot(CorpusPages::table(30, kColumns - 1), Font::dejaVu10, kColumns, kRows, Framing::text), {0.03, 0.002, 0});
}

TEST_F(TextRecognitionCorpus, AFileSystemTableIsReadRowByRow)
{
    const QStringList table{
        QStringLiteral("Filesystem      Size  Used Avail Use% Mounted on"),
        QStringLiteral("udev            3.9G     0  3.9G   0% /dev"),
        QStringLiteral("tmpfs           796M  1.7M  794M   1% /run"),
        QStringLiteral("/dev/vda1       252G   16G  224G   7% /"),
        QStringLiteral("tmpfs           3.9G     0  3.9G   0% /dev/shm"),
        QStringLiteral("tmpfs           5.0M   12K  5.0M   1% /run/lock"),
        QStringLiteral("/dev/vda15      124M   12M  113M  10% /boot/efi"),
        QStringLiteral("tmpfs           796M   64K  796M   1% /run/user/1000"),
    };
    // Every row: DejaVu Sans Mono's G is read as 6 nearly as often as G ("tmpfs 3.96 © 3.96 0% /dev/shm").
    expectReadRowByRow(terminalShot(table, Font::dejaVu10, 80, 10, Framing::text, false), {0.03, 0.002, 0});
}

TEST_F(TextRecognitionCorpus, SourceCodeKeepsItsRows)
{
    QStringList source = CorpusPages::sourceCode(QStringLiteral("/usr/include/stdio.h"), 200, kColumns - 1);
    // From the first declarations on, past the licence's prose.
    const qsizetype start = std::max<qsizetype>(0, source.indexOf(QRegularExpression(QStringLiteral("#include.*"))));
    // Its underscores (`__need_NULL`, `size_t`), thin grey lines below the baseline, are read.
    expectReadRowByRow(terminalShot(source.mid(start), Font::dejaVu10, kColumns, kRows, Framing::text));
}

TEST_F(TextRecognitionCorpus, AManualPageKeepsOptionsBesideTheirDescriptions)
{
    const QStringList page = withoutOverstrikes(CorpusPages::manualPage(QStringLiteral("ls"), 89));
    if (page.size() < 40)
        GTEST_SKIP() << "the manual page of ls is not installed";
    // The options, each beside its description.
    const qsizetype options = std::max<qsizetype>(0, page.indexOf(QRegularExpression(QStringLiteral("^\\s+-a, --all"))));
    // No worse than the command at all: an option's dash at the start of a block read as a tilde or a quote was the
    // difference.
    expectReadRowByRow(terminalShot(page.mid(options), Font::dejaVu10, 90, kRows, Framing::text), {0.03, 0});
}

TEST_F(TextRecognitionCorpus, AManualPageInTheBitmapFontKeepsItsCommasAndPeriods)
{
    const QStringList page = withoutOverstrikes(CorpusPages::manualPage(QStringLiteral("ls"), 89));
    if (page.size() < 40)
        GTEST_SKIP() << "the manual page of ls is not installed";
    // From the description on: prose with its commas, periods, colons and semicolons ("e.g.,", "default).", ".."),
    // which the bitmap font draws alike but for a comma's tail.
    const qsizetype prose = std::max<qsizetype>(0, page.indexOf(QRegularExpression(QStringLiteral("\\s+List\\s+information.*"))));
    expectReadRowByRow(terminalShot(page.mid(prose), Font::fixed, 90, kRows, Framing::text));
}

TEST_F(TextRecognitionCorpus, ATallPageStitchedFromScreens)
{
    expectReadRowByRow(stitchedShot(CorpusPages::syslog(400, kColumns - 1), kColumns, 40, 8));
}

// A dialog's words on grounds of their own are read, not as junk: a GTK title on the title bar's blue, buttons'
// words in their frames.
void expectWordsRead(const QString& read, const QStringList& words)
{
    for (const QString& word : words)
        EXPECT_TRUE(read.contains(word)) << word.toStdString() << " is read in\n" << read.toStdString();
}

TEST_F(TextRecognitionCorpus, AQtDialog)
{
    const QString read = expectReadRowByRow(shot(m_pages.qtDialogPage()));
    expectWordsRead(read, {QStringLiteral("Yes"), QStringLiteral("No")});
    // The window's dark top edge is no row above its title.
    EXPECT_TRUE(read.startsWith(QStringLiteral("Export Settings\n"))) << read.toStdString();
}

TEST_F(TextRecognitionCorpus, AGtkDialog)
{
    if (!PagesOnScreen::hasGtk())
        GTEST_SKIP() << "GTK 3 for Python is not installed";
    expectWordsRead(expectReadRowByRow(shot(m_pages.unsavedDocumentDialogPage())),
                    {QStringLiteral("Unsaved Document"), QStringLiteral("Cancel")});
}

TEST_F(TextRecognitionCorpus, InterfaceTextNinePixelsHigh)
{
    expectReadRowByRow(shot(m_pages.smallInterfaceTextPage()));
}

TEST_F(TextRecognitionCorpus, ChineseInterfaceText)
{
    expectReadRowByRow(shot(m_pages.chineseInterfacePage()));
}

}  // namespace
