// Scrolling capture over a corpus of everyday pages shown by real programs: a pager (`less` in xterm), a terminal's
// own scrollback, Tk's Text widget and GTK's TextView, holding a system log, JSON records, a manual page, a hex dump,
// a diff with repeated lines, a process table, C source, a log with timestamps and a page that truly repeats. Each
// page is captured from the command line and with Auto Scroll from the tray; small, ordinary and tall areas, a busy
// machine and a desktop panel along the bottom are spread over the table. The picture is checked row by row against
// the same program showing the page a part at a time: it must hold every row of the page once, in order, down to
// what the area shows at the page's end, or stop with a reason that is true (only a page that truly repeats may).
#include "support/AppProcess.h"
#include "support/CorpusPages.h"
#include "support/CpuLoad.h"
#include "support/DesktopPanel.h"
#include "support/OverlayX11Session.h"
#include "support/ProcessRunner.h"
#include "support/ScrollingCapturePanel.h"
#include "support/TerminalWindow.h"
#include "support/TextViewWindow.h"

#include <QDir>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace ScrollingCorpusX11 {

// The pager shows one fixed character as its prompt, or its own long prompt, which changes with every step.
enum class Program { pager, pagerWithItsPrompt, scrollback, tk, gtk };
// A person drags the area over the text, or over the text and the view's scrollbar beside it; or a small area over a
// short terminal, which takes in the pager's prompt below the text.
enum class Area { small, ordinary, tall, withItsScrollbar, smallOverThePrompt };

struct CorpusCase
{
    const char* name;
    Program program;
    QStringList (*page)(int columns);
    Area area;
    bool loaded;
    bool bottomPanel;
    // Nothing tells one screen of the page from the next: stopping early is right, if it says so.
    bool repeats = false;
};

bool isPager(Program program)
{
    return program == Program::pager || program == Program::pagerWithItsPrompt;
}

// Terminals are 100 cells of 6 x 13 pixels wide; the toolkits' views 80 characters of DejaVu Sans Mono.
int columnsOf(Program program)
{
    return isPager(program) || program == Program::scrollback ? 100 : 80;
}

const CorpusCase corpus[] = {
    // Its kernel lines are longer than the terminal is wide: the pager wraps them. About 500 rows: three times as
    // far as the capture used to lose track (after 94 lines, 165 rows).
    {"SyslogInAPager", Program::pager, [](int) { return CorpusPages::syslog(250, 1000); }, Area::ordinary, false, false},
    // Twenty screens: well past where Auto Scroll used to stop without a word (after records 20 to 75).
    {"JsonRecordsInTk", Program::tk, [](int c) { return CorpusPages::jsonRecords(200, c); }, Area::ordinary, false,
     false},
    // The scrollbar's thumb moves with every step, unlike the lines: it stopped the look-alike records early.
    {"JsonRecordsInTkWithItsScrollbar", Program::tk, [](int c) { return CorpusPages::jsonRecords(200, c); },
     Area::withItsScrollbar, false, false},
    {"ManualPageInAPager", Program::pager, [](int c) { return CorpusPages::manualPage(QStringLiteral("ls"), c); },
     Area::small, true, false},
    {"HexDumpInScrollback", Program::scrollback,
     [](int c) { return CorpusPages::hexDump(QStringLiteral("/usr/bin/xterm"), 8000, c); }, Area::tall, false, false},
    {"DiffInGtk", Program::gtk, [](int c) { return CorpusPages::diffWithRepeatedLines(c); }, Area::ordinary, false,
     true},
    {"TableInTk", Program::tk, [](int c) { return CorpusPages::table(300, c); }, Area::small, true, false},
    {"SourceCodeInGtk", Program::gtk,
     [](int c) { return CorpusPages::sourceCode(QStringLiteral("/usr/include/stdio.h"), 400, c); }, Area::tall, true,
     false},
    {"TimestampedLogInScrollback", Program::scrollback, [](int c) { return CorpusPages::timestampedLog(350, c); },
     Area::ordinary, true, true},
    // The prompt's row changes in place as the lines above it scroll: it used to stop the capture at its first step,
    // on a busy machine too.
    {"ManualPageWithThePromptInASmallArea", Program::pagerWithItsPrompt,
     [](int c) { return CorpusPages::manualPage(QStringLiteral("find"), c); }, Area::smallOverThePrompt, true, false},
    {"RepeatingLineInAPager", Program::pager, [](int c) { return CorpusPages::repeatingLine(500, c); },
     Area::ordinary, false, false, true},
};

// Rows of lines each view shows: ordinary and small areas look into a view of 40, tall ones into one of 100, and a
// small area over the prompt into one of 15 (its prompt 182 pixel rows below the text's top).
int viewRows(const CorpusCase& c)
{
    return c.area == Area::tall ? 100 : c.area == Area::smallOverThePrompt ? 15 : 40;
}

// How many rows of the page the same program shows at once to make the reference, one part after another.
constexpr int referenceRows = 180;
const QPoint referenceAt(1000, 20);
constexpr int panelStrip = 30;

// 32-bit pixels with the pad byte set: the X server leaves it 0, a PNG read back has it 0xff.
QImage opaque(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] |= 0xff000000u;
    }
    return out;
}

// The screen at `area` once two looks in a row agree: what a program has finished drawing.
QImage settled(const QRect& area)
{
    QImage last = opaque(Desktop::screenshot(area));
    Desktop::waitUntil([&] {
        const QImage now = opaque(Desktop::screenshot(area));
        const bool same = now == last;
        last = now;
        return same;
    });
    return last;
}

// The page in its program: the scrolled view, where its text is, and how the page's lines come out in it.
class PageInItsProgram
{
public:
    PageInItsProgram(const CorpusCase& c, const QStringList& lines, const QString& folder)
        : m_case(c), m_lines(lines), m_folder(folder)
    {
    }

    // Opens the view at the page's top; `at` is its top-left corner.
    bool open(QPoint at)
    {
        const QString path = QDir(m_folder).filePath(QStringLiteral("page.txt"));
        if (!CorpusPages::write(m_lines, path))
            return false;
        const int columns = columnsOf(m_case.program);
        switch (m_case.program) {
        case Program::pager:
        case Program::pagerWithItsPrompt:
        case Program::scrollback:
            m_terminal = std::make_unique<TerminalWindow>(path, columns, viewRows(m_case), at, terminalShows());
            if (!m_terminal->waitUntilShown())
                return false;
            if (m_case.program == Program::scrollback)
                m_terminal->scrollToTop();
            m_lineHeight = TerminalWindow::cellHeight;
            // The pager's prompt stands still below the text: a person leaves it out of the area.
            m_text = m_terminal->cellRowsArea(0, viewRows(m_case) - (isPager(m_case.program) ? 1 : 0));
            return true;
        case Program::tk:
        case Program::gtk:
            m_view = std::make_unique<TextViewWindow>(toolkit(), path, columns, viewRows(m_case), at);
            if (!m_view->waitUntilShown())
                return false;
            m_lineHeight = m_view->lineHeight();
            m_text = m_view->textArea();
            return true;
        }
        return false;
    }

    int lineHeight() const { return m_lineHeight; }
    // The view's text from its first row, less the pager's prompt.
    QRect text() const { return m_text; }
    // The root x just right of a toolkit view's scrollbar; the text's own right edge elsewhere.
    int scrollbarRight() const { return m_view ? m_view->scrollbarRight() : m_text.right() + 1; }

    // The whole page as the program draws it, row after row, as wide as the view's text: made from views of a part
    // of the page at a time (whole lines, at most referenceRows rows), beside the scrolled one.
    QImage reference()
    {
        QImage stacked(m_text.width(), pageRows() * m_lineHeight, QImage::Format_RGB32);
        QPainter painter(&stacked);
        std::unique_ptr<TextViewWindow> view;
        int top = 0;
        for (qsizetype first = 0; first < m_lines.size();) {
            qsizetype count = 0;
            int rows = 0;
            while (first + count < m_lines.size() && rows + rowsOf(m_lines[first + count]) <= referenceRows)
                rows += rowsOf(m_lines[first + count++]);
            const QString part = QDir(m_folder).filePath(QStringLiteral("part%1.txt").arg(first));
            if (count == 0 || !CorpusPages::write(m_lines.mid(first, count), part))
                return {};
            QRect shown;
            std::unique_ptr<TerminalWindow> terminal;
            if (m_terminal) {
                terminal = std::make_unique<TerminalWindow>(part, columnsOf(m_case.program), rows + 1, referenceAt,
                                                            terminalShows());
                if (!terminal->waitUntilShown())
                    return {};
                shown = terminal->cellRowsArea(0, rows);
            } else {
                if (!view) {
                    view = std::make_unique<TextViewWindow>(toolkit(), part, columnsOf(m_case.program), referenceRows,
                                                            referenceAt);
                    if (!view->waitUntilShown())
                        return {};
                } else if (!view->load(part)) {
                    return {};
                }
                shown = QRect(view->textArea().topLeft(), QSize(view->textArea().width(), rows * m_lineHeight));
            }
            painter.drawImage(0, top, settled(shown).copy(0, 0, m_text.width(), shown.height()));
            top += shown.height();
            first += count;
        }
        painter.end();
        return stacked;
    }

    // The height of a whole picture of `area`: down to what it shows when the page is at its end.
    int wholeHeight(const QRect& area) const
    {
        const int lines = pageRows();
        int lastTop = 0;
        if (isPager(m_case.program))
            lastTop = (lines - (viewRows(m_case) - 1)) * m_lineHeight;
        else if (m_case.program == Program::scrollback)
            lastTop = (lines + 1 - viewRows(m_case)) * m_lineHeight;  // the cursor's empty row comes last
        else
            lastTop = (lines + 1) * m_lineHeight - m_text.height();  // the empty line after the last newline
        return std::max(0, lastTop) + area.height();
    }

private:
    // The rows a line takes in the view: a terminal wraps long lines, the text views let them run on.
    int rowsOf(QString line) const
    {
        if (!m_terminal)
            return 1;
        // A character struck over another (the manual's bold and underlined words) takes one cell.
        static const QRegularExpression struckOver(QStringLiteral(".\x08"));
        line.remove(struckOver);
        return TerminalWindow::rowsFor(line + QLatin1Char('\n'), columnsOf(m_case.program));
    }
    int pageRows() const
    {
        int rows = 0;
        for (const QString& line : m_lines)
            rows += rowsOf(line);
        return rows;
    }

    // The reference shows its parts the way the view shows the page.
    TerminalWindow::Shows terminalShows() const
    {
        switch (m_case.program) {
        case Program::pager:
            return TerminalWindow::Shows::throughPager;
        case Program::pagerWithItsPrompt:
            return TerminalWindow::Shows::throughPagerWithItsPrompt;
        default:
            return TerminalWindow::Shows::printed;
        }
    }
    TextViewWindow::Toolkit toolkit() const
    {
        return m_case.program == Program::tk ? TextViewWindow::Toolkit::tk : TextViewWindow::Toolkit::gtk;
    }

    const CorpusCase& m_case;
    QStringList m_lines;
    QString m_folder;
    std::unique_ptr<TerminalWindow> m_terminal;
    std::unique_ptr<TextViewWindow> m_view;
    int m_lineHeight = 0;
    QRect m_text;
};

// The area a person drags out over the view's text.
QRect areaOver(const CorpusCase& c, const PageInItsProgram& program)
{
    const QRect text = program.text();
    if (c.area == Area::small || c.area == Area::smallOverThePrompt)
        return QRect(text.topLeft(), QSize(300, 200));
    if (c.area == Area::withItsScrollbar)
        return QRect(text.topLeft(), QPoint(program.scrollbarRight() - 1, text.bottom()));
    return text;
}

// How a capture went: the picture, and the reason it gave for stopping short of the end (empty when none).
struct Capture
{
    QImage picture;
    QString stoppedBecause;
    QString failure;  // no picture at all, and why
};

// Where the picture differs from the page, row by row, said in lines; empty when it is the page, in order, every
// row once, down to what the area showed at the end (`shown`), `wholeHeight` rows in all. A page that repeats may
// end earlier when the capture says that it repeats. Only the columns of the page's text are compared: a scrollbar
// in the area is no part of the page.
QString wrongWithPicture(const Capture& capture, const QImage& page, int lineHeight, int areaX, const QImage& areaShown,
                         int wholeHeight, bool repeats)
{
    if (capture.picture.isNull())
        return QStringLiteral("no picture: ") + capture.failure;
    if (capture.picture.width() != areaShown.width())
        return QStringLiteral("the picture is %1 pixels wide, the area %2").arg(capture.picture.width()).arg(areaShown.width());
    const int textColumns = std::min(areaShown.width(), page.width() - areaX);
    const QImage picture = opaque(capture.picture).copy(0, 0, textColumns, capture.picture.height());
    const QImage shown = areaShown.copy(0, 0, textColumns, areaShown.height());
    const QImage reference = page.copy(areaX, 0, shown.width(), page.height());
    const std::size_t rowBytes = std::size_t(picture.width()) * 4;
    const auto sameRow = [&](int y, int r) {
        return std::memcmp(picture.constScanLine(y), reference.constScanLine(r), rowBytes) == 0;
    };
    const int compared = std::min(picture.height(), reference.height());
    for (int y = 0; y < compared; ++y) {
        if (sameRow(y, y))
            continue;
        QString instead = QStringLiteral("no row of the page");
        for (int r = 0; r < reference.height(); ++r) {
            if (r != y && sameRow(y, r)) {
                instead = QStringLiteral("pixel row %1 of text row %2").arg(r % lineHeight).arg(r / lineHeight + 1);
                break;
            }
        }
        return QStringLiteral("text row %1 (pixel row %2 of it) shows %3; the picture has %4 of %5 text rows")
            .arg(y / lineHeight + 1).arg(y % lineHeight).arg(instead).arg(picture.height() / lineHeight)
            .arg(wholeHeight / lineHeight);
    }
    const bool endsWithTheView = picture.height() >= shown.height()
        && picture.copy(0, picture.height() - shown.height(), shown.width(), shown.height()) == shown;
    const QString howFar = QStringLiteral("the picture has %1 of %2 text rows (%3 of %4 pixel rows)")
                               .arg(picture.height() / lineHeight).arg(wholeHeight / lineHeight)
                               .arg(picture.height()).arg(wholeHeight);
    if (!capture.stoppedBecause.isEmpty()) {
        if (repeats && capture.stoppedBecause.contains(QStringLiteral("repeats")) && picture.height() <= wholeHeight)
            return {};
        return QStringLiteral("stopped short (%1): %2").arg(howFar, capture.stoppedBecause);
    }
    if (picture.height() != wholeHeight)
        return QStringLiteral("said nothing, but %1").arg(howFar);
    if (!endsWithTheView)
        return QStringLiteral("the picture does not end with what the area shows at the end; %1").arg(howFar);
    return {};
}

// With VX_OVERLAY_SHOTS set, a failing picture and the page are kept there to look at.
void keepForLooking(const QImage& picture, const QImage& page, const QString& name)
{
    const QString folder = qEnvironmentVariable("VX_OVERLAY_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath(name + QStringLiteral("-picture.png")));
    page.save(QDir(folder).filePath(name + QStringLiteral("-page.png")));
}

Capture captureFromTheCommandLine(const QRect& area, const QString& path)
{
    const ProcessResult result = ProcessRunner::runVellumix(
        {QStringLiteral("capture-scrolling"), QStringLiteral("--rect"),
         QStringLiteral("%1,%2,%3,%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()),
         QStringLiteral("--out"), path, QStringLiteral("--max-seconds"), QStringLiteral("600")});
    Capture capture;
    if (result.exitCode != 0) {
        capture.failure = QStringLiteral("exit %1: %2").arg(result.exitCode).arg(result.err());
        return capture;
    }
    if (result.err().contains(QStringLiteral("\"warning\""))) {
        capture.stoppedBecause =
            QJsonDocument::fromJson(result.standardError.trimmed()).object().value(QStringLiteral("warning")).toString();
        if (capture.stoppedBecause.isEmpty())
            capture.stoppedBecause = result.err();
    }
    QImageReader reader(path);
    capture.picture = reader.read();
    if (capture.picture.isNull())
        capture.failure = reader.errorString();
    return capture;
}

// What the panel says once Auto Scroll has stopped: the end, why it stopped short, or, when its button turned back
// to "Auto Scroll" without a word, that it stopped silently.
QString autoScrollUntilItStops(const ScrollingCapturePanel::Buttons& buttons, const QRect& area, int boundMs)
{
    Desktop::click(buttons.autoScroll.center());
    Desktop::xdotool({"mousemove", QString::number(area.center().x()), QString::number(area.center().y())});
    QString said;
    bool paused = false;
    const bool stopped = ScrollingCapturePanel::waitUntilItSays(buttons, [&](const QString& text) {
        if (ScrollingCapturePanel::saysItStopped(text))
            return true;
        paused = paused || text.contains(QStringLiteral("Pause"));
        return paused && text.contains(QStringLiteral("Auto Scroll"));
    }, said, boundMs);
    if (!stopped)
        return QStringLiteral("still going after %1 s: %2").arg(boundMs / 1000).arg(said);
    if (!said.contains(QStringLiteral("Reached the end")) && !paused)
        return said;
    // The button turns back first; the hint follows once the last frames are stitched.
    if (!ScrollingCapturePanel::saysItStopped(said)
        && !ScrollingCapturePanel::waitUntilItSays(buttons, &ScrollingCapturePanel::saysItStopped, said, 30000))
        return QStringLiteral("stopped without a word (the button reads \"Auto Scroll\" again): ") + said;
    return said;
}

// The page opened in its program with the desktop as the case has it, and the page's reference.
struct Scene
{
    QTemporaryDir folder;
    std::unique_ptr<DesktopPanel> panel;
    std::unique_ptr<PageInItsProgram> program;
    QImage page;
    QRect area;
};

bool setUp(Scene& scene, const CorpusCase& c)
{
    if (c.bottomPanel) {
        scene.panel = std::make_unique<DesktopPanel>();
        if (!scene.panel->start())
            return false;
    }
    const QStringList lines = c.page(columnsOf(c.program));
    if (lines.size() < 2 * viewRows(c))
        return false;  // too short to scroll
    scene.program = std::make_unique<PageInItsProgram>(c, lines, scene.folder.path());
    // Over a bottom panel the view stands just above it, as a maximised window's bottom does.
    QPoint at(20, 40);
    if (c.bottomPanel) {
        const int viewHeight = viewRows(c) * (c.program == Program::tk || c.program == Program::gtk ? 15 : 13) + 60;
        at.setY(DesktopPanel::workArea().bottom() - viewHeight);
    }
    if (!scene.program->open(at))
        return false;
    scene.area = areaOver(c, *scene.program);
    // The reference is made beside the view; the view is back at its top, untouched.
    const QImage top = opaque(Desktop::screenshot(scene.area));
    scene.page = scene.program->reference();
    return !scene.page.isNull() && opaque(Desktop::screenshot(scene.area)) == top;
}

class ScrollingCorpusX11Test : public testing::TestWithParam<CorpusCase>
{
};

INSTANTIATE_TEST_SUITE_P(Pages, ScrollingCorpusX11Test, testing::ValuesIn(corpus),
                         [](const testing::TestParamInfo<CorpusCase>& c) { return std::string(c.param.name); });

TEST_P(ScrollingCorpusX11Test, CommandLineSavesThePageRowByRow)
{
    const CorpusCase& c = GetParam();
    Scene scene;
    ASSERT_TRUE(setUp(scene, c)) << "the page shows in its program";
    std::optional<CpuLoad> load;
    if (c.loaded)
        load.emplace();
    const Capture capture = captureFromTheCommandLine(scene.area, scene.folder.filePath(QStringLiteral("picture.png")));
    const QImage shown = opaque(Desktop::screenshot(scene.area));
    load.reset();
    const QString wrong = wrongWithPicture(capture, scene.page, scene.program->lineHeight(),
                                           scene.area.x() - scene.program->text().x(), shown,
                                           scene.program->wholeHeight(scene.area), c.repeats);
    if (!wrong.isEmpty())
        keepForLooking(capture.picture, scene.page, QStringLiteral("corpus-cli-%1").arg(QLatin1String(c.name)));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}

TEST_P(ScrollingCorpusX11Test, AutoScrollFromTheTraySavesThePageRowByRow)
{
    const CorpusCase& c = GetParam();
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Scene scene;
    ASSERT_TRUE(setUp(scene, c)) << "the page shows in its program";

    ASSERT_TRUE(ScrollingCapturePanel::selectRegion(app, scene.area));
    Desktop::key(QStringLiteral("Return"));
    const std::optional<ScrollingCapturePanel::Buttons> buttons = ScrollingCapturePanel::waitFor(app);
    ASSERT_TRUE(buttons) << app.log().toStdString();
    std::optional<CpuLoad> load;
    if (c.loaded)
        load.emplace();
    const QString said = autoScrollUntilItStops(*buttons, scene.area, 150000);
    load.reset();
    OverlayX11Session::saveScreenshot(QStringLiteral("corpus-%1-at-done").arg(QLatin1String(c.name)));
    const QImage shown = opaque(Desktop::screenshot(scene.area));

    Capture capture;
    if (!said.contains(QStringLiteral("Reached the end")))
        capture.stoppedBecause = said;
    capture.picture = ScrollingCapturePanel::keptAtDone(app, buttons->done.center(), 0, 60000);
    capture.failure = QStringLiteral("nothing kept in the history\n") + app.log();
    const QString wrong = wrongWithPicture(capture, scene.page, scene.program->lineHeight(),
                                           scene.area.x() - scene.program->text().x(), shown,
                                           scene.program->wholeHeight(scene.area), c.repeats);
    if (!wrong.isEmpty())
        keepForLooking(capture.picture, scene.page, QStringLiteral("corpus-tray-%1").arg(QLatin1String(c.name)));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}

}  // namespace ScrollingCorpusX11
