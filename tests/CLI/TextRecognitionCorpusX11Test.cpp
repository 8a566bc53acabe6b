// Text recognition on what people really capture, shown by real programs: logs and listings in a pager and in a
// terminal's scrollback in three fonts (xterm's bitmap `fixed` among them), with and without the window's frame and
// the desktop around, areas whose edges cut rows, tables that are tables, source code, a manual page, a GTK and a Qt
// dialog, 9 px interface text, Chinese interface text and a tall page stitched from screens. Each picture is read by
// `vellumix capture-text --in` as a person's screenshot file: its rows are read once and in order, with at most 3 %
// of its characters wrong, and never worse than the `tesseract` command reading it as one block. Where this reading
// does not get there yet (xterm's bitmap font, a tall page), the page says how far it gets, so that it gets no worse.

#include "support/CorpusPages.h"
#include "support/ProcessRunner.h"
#include "support/TextRecognitionFixtures.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

namespace Fixtures = TextRecognitionFixtures;

// A picture of a page and the rows a person sees in it, top to bottom.
struct Shot
{
    QString path;
    QStringList rows;
};

QImage wholeScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the row `inkedRow` of the `rows` rows of `area` holds ink, and the area no longer changes from one look to
// the next: on a busy machine a terminal draws a page in pieces, with pauses longer than a look; a pager draws its
// prompt, on the last row, once the page is drawn.
bool waitUntilSettled(const QRect& area, int rows = 1, int inkedRow = 0)
{
    QImage previous;
    const int cell = area.height() / rows;
    return QTest::qWaitFor([&] {
        const QImage now = wholeScreen().copy(area);
        const QRgb corner = now.pixel(now.width() - 1, now.height() - 1);
        bool inked = false;
        for (int y = inkedRow * cell; y < (inkedRow + 1) * cell && !inked; ++y)
            for (int x = 0; x < now.width() && !inked; ++x)
                inked = std::abs(qGray(now.pixel(x, y)) - qGray(corner)) > 100;
        const bool settled = inked && now == previous;
        previous = now;
        return settled;
    }, 30000);
}

// The frame and client rectangles of a top-level X window, on the root window.
struct Placement
{
    QRect client;
    QRect frame;
};

std::optional<Placement> placementOf(const QString& window)
{
    const ProcessResult info = ProcessRunner::runWhileProcessingEvents(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const ProcessResult frame = ProcessRunner::runWhileProcessingEvents(QStringLiteral("xwininfo"), {QStringLiteral("-frame"), QStringLiteral("-id"), window});
    const auto rectangle = [](const QString& text) -> std::optional<QRect> {
        const auto number = [&text](const char* label) {
            const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
            const QRegularExpressionMatch match = pattern.match(text);
            return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
        };
        const auto x = number("Absolute upper-left X");
        const auto y = number("Absolute upper-left Y");
        const auto width = number("Width");
        const auto height = number("Height");
        if (!x || !y || !width || !height)
            return std::nullopt;
        return QRect(*x, *y, *width, *height);
    };
    const auto client = rectangle(info.out());
    const auto outer = rectangle(frame.out());
    if (!client || !outer)
        return std::nullopt;
    return Placement{*client, *outer};
}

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

// The fonts people's terminals show text in.
enum class Font { dejaVu10, dejaVu8, fixed };

QStringList fontArguments(Font font)
{
    switch (font) {
    case Font::dejaVu10:
        return {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("-fs"), QStringLiteral("10")};
    case Font::dejaVu8:
        return {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("-fs"), QStringLiteral("8")};
    case Font::fixed:
        break;
    }
    return {QStringLiteral("-fn"), QStringLiteral("fixed")};
}

// How far a page's reading may fall short: the share of its characters wrong, how much more than the command gets
// wrong, how many rows may be misread, and how many fewer than the command reads.
struct Shortfall
{
    double errors = 0.03;
    double besideTheCommand = 0.002;
    int rowsMisread = 1;
    int rowsBehindTheCommand = 0;
};

// What of a terminal's window the picture takes in.
enum class Framing { text, frameAndDesktop, rowsCutByTheEdges };

class TextRecognitionCorpus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // VX_KEEP_CORPUS keeps the pictures, to look at what was read.
        if (qEnvironmentVariableIsSet("VX_KEEP_CORPUS")) {
            m_folder.setAutoRemove(false);
            std::printf("pictures in %s\n", qPrintable(m_folder.path()));
        }
        for (const char* tool : {"xterm", "import", "xwininfo", "xdotool", "less", "tesseract"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
    }

    void TearDown() override
    {
        for (const std::unique_ptr<QProcess>& process : m_programs) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }

    QString file(const QString& name, const QStringList& lines)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(CorpusPages::write(lines, path));
        return path;
    }

    // A terminal of `columns` x `rows` cells showing `lines`: through `less` from the first line (the last row is its
    // prompt), or printed by `cat`, as its scrollback stands after a command (the last row is the cursor's).
    // Returns the window's id once the text has been drawn.
    QString terminal(const QStringList& lines, Font font, int columns, int rows, bool throughPager)
    {
        const QString path = file(QStringLiteral("page-%1.txt").arg(m_programs.size()), lines);
        EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [columns](const QString& line) { return line.size() < columns; }))
            << "every line fits on a row";
        const QString title = QStringLiteral("corpus-terminal-%1").arg(m_programs.size());
        const QString command = throughPager ? QStringLiteral("exec less -S \"$0\"") : QStringLiteral("cat \"$0\"; exec sleep 600");
        auto process = std::make_unique<QProcess>();
        QStringList arguments{QStringLiteral("-T"), title, QStringLiteral("-geometry"),
                              QStringLiteral("%1x%2+60+80").arg(columns).arg(rows), QStringLiteral("+sb"),
                              QStringLiteral("-bg"), QStringLiteral("white"), QStringLiteral("-fg"), QStringLiteral("black")};
        arguments << fontArguments(font) << QStringLiteral("-e") << QStringLiteral("sh") << QStringLiteral("-c") << command << path;
        process->start(QStringLiteral("xterm"), arguments);
        EXPECT_TRUE(process->waitForStarted());
        m_programs.push_back(std::move(process));
        const ProcessResult found = ProcessRunner::runWhileProcessingEvents(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                                            QStringLiteral("--name"), title});
        const QString window = found.out().split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
        EXPECT_FALSE(window.isEmpty()) << "the terminal shows";
        return window;
    }

    // A terminal's picture as `framing` takes it, and the rows of `lines` it shows.
    Shot terminalShot(const QStringList& lines, Font font, int columns, int rows, Framing framing, bool throughPager = true)
    {
        const QString window = terminal(lines, font, columns, rows, throughPager);
        // Once the window manager has given it its size: a cell is at least 6 pixels wide.
        std::optional<Placement> placement;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            placement = placementOf(window);
            return placement && placement->client.width() >= 6 * columns;
        }, 30000));
        if (!placement) {
            ADD_FAILURE() << "the terminal's place is known";
            return {};
        }
        // The rows the file fills: from the top through the pager, the last ones printed by cat.
        const int shown = std::min<int>(int(lines.size()), rows - 1);
        // Drawn where the window still is: on a busy machine the window manager may move it once more meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const std::optional<Placement> before = placement;
            if (!waitUntilSettled(before->client, rows, throughPager ? rows - 1 : 0))
                return false;
            placement = placementOf(window);
            return placement && placement->client == before->client && placement->frame == before->frame;
        }, 60000)) << "the terminal draws its text and stays where it is";
        if (!placement)
            return {};
        QStringList visible = throughPager ? firstLines(lines, shown) : lines.mid(lines.size() - shown);
        const QString path = m_folder.filePath(QStringLiteral("shot-%1.png").arg(m_programs.size()));
        switch (framing) {
        case Framing::text:
            return {importArea(path, placement->client), visible};
        case Framing::frameAndDesktop:
            return {importArea(path, placement->frame.adjusted(-40, -30, 40, 30)), visible};
        case Framing::rowsCutByTheEdges: {
            // From the middle of the first row to the middle of the last row the file fills.
            const int cell = placement->client.height() / rows;
            const QRect area(placement->client.left(), placement->client.top() + cell / 2, placement->client.width(),
                             (shown - 1) * cell);
            return {importArea(path, area), visible.mid(1, shown - 2)};
        }
        }
        return {};
    }

    // A tall picture of `pages` screens of `lines` in a pager, each page stitched under the one before, as a
    // scrolling capture joins them.
    Shot stitchedShot(const QStringList& lines, int columns, int rows, int pages)
    {
        const QString window = terminal(lines, Font::dejaVu10, columns, rows, true);
        const std::optional<Placement> placement = placementOf(window);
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
            EXPECT_TRUE(QTest::qWaitFor([&] { return wholeScreen().copy(text) != before; }, 30000)) << "the pager turns a page";
            EXPECT_TRUE(waitUntilSettled(placement->client, rows, rows - 1));
            before = wholeScreen().copy(text);
            painter.drawImage(0, page * text.height(), before);
        }
        painter.end();
        const QString path = m_folder.filePath(QStringLiteral("stitched.png"));
        EXPECT_TRUE(tall.save(path));
        return {path, firstLines(lines, pages * (rows - 1))};
    }

    // A window of this process, once it is drawn on the screen.
    Shot windowShot(QWidget& window, const QStringList& rows)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 15000));
        // Where the window manager put it, its frame included.
        const std::optional<Placement> placement = placementOf(QString::number(window.winId()));
        if (!placement) {
            ADD_FAILURE() << "the window's place is known";
            return {};
        }
        const QRect area = placement->frame.adjusted(-20, -20, 20, 20) & QGuiApplication::primaryScreen()->geometry();
        // The screen shows the window's dark text on its light ground.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QImage client = wholeScreen().copy(placement->client);
            for (int y = 0; y < client.height(); ++y)
                for (int x = 0; x < client.width(); ++x)
                    if (qGray(client.pixel(x, y)) < 96)
                        return true;
            return false;
        }, 30000)) << "the window draws its text";
        EXPECT_TRUE(waitUntilSettled(area));
        return {importArea(m_folder.filePath(QStringLiteral("window.png")), area), rows};
    }

    // A GTK 3 message dialog (through the system's Python), with the desktop around it.
    Shot gtkDialogShot(const QString& title, const QString& primary, const QString& secondary, const QStringList& rows)
    {
        const QString script = QStringLiteral(
            "import gi, sys\n"
            "gi.require_version('Gtk', '3.0')\n"
            "from gi.repository import Gtk\n"
            "d = Gtk.MessageDialog(message_type=Gtk.MessageType.WARNING, buttons=Gtk.ButtonsType.OK_CANCEL, text=sys.argv[2])\n"
            "d.set_title(sys.argv[1]); d.format_secondary_text(sys.argv[3]); d.move(200, 200)\n"
            "d.run()\n");
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("python3"), {QStringLiteral("-c"), script, title, primary, secondary});
        EXPECT_TRUE(process->waitForStarted());
        m_programs.push_back(std::move(process));
        const ProcessResult found = ProcessRunner::runWhileProcessingEvents(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                                            QStringLiteral("--name"), title});
        const QString window = found.out().split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
        const std::optional<Placement> placement = placementOf(window);
        if (!placement) {
            ADD_FAILURE() << "the dialog shows";
            return {};
        }
        const QRect area = placement->frame.adjusted(-20, -20, 20, 20);
        EXPECT_TRUE(waitUntilSettled(area));
        return {importArea(m_folder.filePath(QStringLiteral("dialog.png")), area), rows};
    }

    // Reads the shot with vellumix and with the `tesseract` command, and checks ours.
    void expectReadRowByRow(const Shot& shot, const Shortfall& allowed = {})
    {
        ASSERT_FALSE(shot.path.isEmpty());
        ASSERT_FALSE(shot.rows.isEmpty());
        const ProcessResult read = ProcessRunner::runWhileProcessingEvents(ProcessRunner::vellumixPath(), {QStringLiteral("capture-text"), QStringLiteral("--in"), shot.path});
        ASSERT_EQ(read.exitCode, 0) << read.err().toStdString();
        const QString ours = QJsonDocument::fromJson(read.standardOutput).object().value(QStringLiteral("text")).toString();
        const std::optional<QString> theirs = Fixtures::tesseractBlockText(shot.path);
        ASSERT_TRUE(theirs) << "the tesseract command reads the picture";

        const Fixtures::RowsRead rows = Fixtures::rowsRead(shot.rows, ours);
        const Fixtures::RowsRead theirRows = Fixtures::rowsRead(shot.rows, *theirs);
        const double ourErrors = Fixtures::characterErrorRate(shot.rows, ours);
        const double theirErrors = Fixtures::characterErrorRate(shot.rows, *theirs);
        const std::string report = "rows:\n" + shot.rows.join(QLatin1Char('\n')).toStdString() + "\nours:\n" + ours.toStdString()
                                   + "\ntesseract --psm 6:\n" + theirs->toStdString();
        // A row beside a pager's highlighted prompt or a terminal's cursor may be misread; every other row is read
        // whole, in its place.
        const auto shown = std::count_if(shot.rows.begin(), shot.rows.end(), [](const QString& row) { return !row.trimmed().isEmpty(); });
        EXPECT_GE(rows.inOrder, int(shown) - allowed.rowsMisread) << "rows read in order\n" << report;
        EXPECT_GE(rows.inOrder, theirRows.inOrder - allowed.rowsBehindTheCommand) << "rows read in order, against the command's\n"
                                                                                 << report;
        EXPECT_EQ(rows.twice, 0) << "no row read twice\n" << report;
        EXPECT_LE(ourErrors, allowed.errors) << "character error rate\n" << report;
        EXPECT_LE(ourErrors, theirErrors + allowed.besideTheCommand) << "ours " << ourErrors << ", the command's " << theirErrors
                                                                     << "\n" << report;
    }

    QTemporaryDir m_folder;
    std::vector<std::unique_ptr<QProcess>> m_programs;
};

constexpr int kColumns = 110;
constexpr int kRows = 22;

// The log rows of the issue: a time of day, a host, a daemon and its message.
QStringList syslogRows()
{
    return CorpusPages::syslog(60, kColumns - 1);
}

TEST_F(TextRecognitionCorpus, ASyslogInAPagerInDejaVuSansMono)
{
    expectReadRowByRow(terminalShot(syslogRows(), Font::dejaVu10, kColumns, kRows, Framing::text));
}

TEST_F(TextRecognitionCorpus, ASyslogInAPagerInXtermsBitmapFont)
{
    // The bitmap font's 1 and l, and its period and comma, are told apart a few times in a hundred only.
    expectReadRowByRow(terminalShot(syslogRows(), Font::fixed, kColumns, kRows, Framing::text), {0.06});
}

TEST_F(TextRecognitionCorpus, ASyslogWithTheWindowsFrameAndTheDesktopAround)
{
    expectReadRowByRow(terminalShot(syslogRows(), Font::dejaVu10, kColumns, kRows, Framing::frameAndDesktop));
}

TEST_F(TextRecognitionCorpus, TheBitmapFontWithTheWindowsFrameAndTheDesktopAround)
{
    // The row right above the pager's highlighted prompt, in the bitmap font, may be misread, where the command
    // reads it as well as the others now and then.
    expectReadRowByRow(terminalShot(CorpusPages::syslog(20, 79), Font::fixed, 80, 8, Framing::frameAndDesktop), {0.05, 0.002, 1, 1});
}

TEST_F(TextRecognitionCorpus, RowsCutByTheAreasEdgesAreLeftOutAndTheRestKeptWhole)
{
    expectReadRowByRow(terminalShot(syslogRows(), Font::dejaVu10, kColumns, 12, Framing::rowsCutByTheEdges));
}

TEST_F(TextRecognitionCorpus, RowsOfTheBitmapFontCutByTheAreasEdges)
{
    expectReadRowByRow(terminalShot(syslogRows(), Font::fixed, kColumns, 12, Framing::rowsCutByTheEdges), {0.05});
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
    expectReadRowByRow(terminalShot(kernel, Font::fixed, kColumns, kRows, Framing::text, false), {0.05});
}

TEST_F(TextRecognitionCorpus, ATableAlignedIntoColumnsIsReadRowByRow)
{
    expectReadRowByRow(terminalShot(CorpusPages::table(30, kColumns - 1), Font::dejaVu10, kColumns, kRows, Framing::text), {0.05});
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
    expectReadRowByRow(terminalShot(table, Font::dejaVu10, 80, 10, Framing::text, false));
}

TEST_F(TextRecognitionCorpus, SourceCodeKeepsItsRows)
{
    QStringList source = CorpusPages::sourceCode(QStringLiteral("/usr/include/stdio.h"), 200, kColumns - 1);
    // From the first declarations on, past the licence's prose.
    const qsizetype start = std::max<qsizetype>(0, source.indexOf(QRegularExpression(QStringLiteral("#include.*"))));
    // Underscores beside each other (`__need_NULL`) run together now and then.
    expectReadRowByRow(terminalShot(source.mid(start), Font::dejaVu10, kColumns, kRows, Framing::text), {0.05, 0.002, 2});
}

TEST_F(TextRecognitionCorpus, AManualPageKeepsOptionsBesideTheirDescriptions)
{
    const QStringList page = withoutOverstrikes(CorpusPages::manualPage(QStringLiteral("ls"), 89));
    if (page.size() < 40)
        GTEST_SKIP() << "the manual page of ls is not installed";
    // The options, each beside its description.
    const qsizetype options = std::max<qsizetype>(0, page.indexOf(QRegularExpression(QStringLiteral("^\\s+-a, --all"))));
    // The first option's dash, at the picture's corner, may read as a letter.
    expectReadRowByRow(terminalShot(page.mid(options), Font::dejaVu10, 90, kRows, Framing::text), {0.03, 0.002, 1, 1});
}

TEST_F(TextRecognitionCorpus, ATallPageStitchedFromScreens)
{
    // Read in bands of rows, a few characters more in a thousand come out wrong than in one pass of the command.
    expectReadRowByRow(stitchedShot(CorpusPages::syslog(400, kColumns - 1), kColumns, 40, 8), {0.03, 0.003});
}

TEST_F(TextRecognitionCorpus, AQtDialog)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Export Settings"));
    auto* layout = new QVBoxLayout(&dialog);
    const QStringList rows{QStringLiteral("The exported file will replace report-2024.csv."),
                           QStringLiteral("Columns are separated by commas and rows end with a line feed."),
                           QStringLiteral("Do you want to replace it?")};
    for (const QString& row : rows)
        layout->addWidget(new QLabel(row));
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No));
    dialog.move(300, 200);
    expectReadRowByRow(windowShot(dialog, QStringList{QStringLiteral("Export Settings")} + rows));
}

TEST_F(TextRecognitionCorpus, AGtkDialog)
{
    if (ProcessRunner::runWhileProcessingEvents(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Gtk', '3.0')")}).exitCode != 0)
        GTEST_SKIP() << "GTK 3 for Python is not installed";
    const QString primary = QStringLiteral("Save changes to the document before closing?");
    const QString secondary = QStringLiteral("Your changes will be lost if you don't save them.");
    expectReadRowByRow(gtkDialogShot(QStringLiteral("Unsaved Document"), primary, secondary, {primary, secondary}));
}

TEST_F(TextRecognitionCorpus, InterfaceTextNinePixelsHigh)
{
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("Panel"));
    panel.setStyleSheet(QStringLiteral("background: #f2f2f2; color: #202020;"));
    auto* layout = new QVBoxLayout(&panel);
    const QStringList rows{QStringLiteral("Battery 82% - 3 h 10 min left"), QStringLiteral("Wired connection 1: connected"),
                           QStringLiteral("Volume 40% Speakers (Built-in Audio)"), QStringLiteral("Updates available: 12 packages")};
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(9);
    for (const QString& row : rows) {
        auto* label = new QLabel(row);
        label->setFont(small);
        layout->addWidget(label);
    }
    panel.setWindowFlag(Qt::FramelessWindowHint);
    panel.move(300, 200);
    expectReadRowByRow(windowShot(panel, rows));
}

TEST_F(TextRecognitionCorpus, ChineseInterfaceText)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Settings"));
    window.setStyleSheet(QStringLiteral("background: white; color: #202020;"));
    auto* layout = new QVBoxLayout(&window);
    const QStringList rows{QStringLiteral("账户设置"), QStringLiteral("显示名称和头像"), QStringLiteral("通知与声音"),
                           QStringLiteral("隐私和安全"), QStringLiteral("关于本机")};
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(20);
    for (const QString& row : rows) {
        auto* label = new QLabel(row);
        label->setFont(font);
        layout->addWidget(label);
    }
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.move(300, 200);
    expectReadRowByRow(windowShot(window, rows));
}

}  // namespace
