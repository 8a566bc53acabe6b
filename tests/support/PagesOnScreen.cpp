/*
 * Puts pages of known text on the real screen, in xterm, GTK or Qt windows, and returns for each
 * the screen area to look at and the rows expected there. Each page opens its window, asks
 * xwininfo where the window manager put it, and waits until the pixels there stop changing.
 * Programs are kept in m_programs and Qt windows in m_windows, so a page is still showing when the
 * caller uses its area. Problems are reported as gtest failures, and a page whose place is unknown
 * comes back empty.
 */
#include "support/PagesOnScreen.h"

#include "support/CorpusPages.h"
#include "support/ProcessRunner.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The DejaVu cases choose a scalable face and a point size (-fa, -fs); `fixed` leaves the switch
// for a core X font (-fn).
QStringList fontArguments(PagesOnScreen::Font font)
{
    switch (font) {
    case PagesOnScreen::Font::dejaVu10:
        return {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("-fs"), QStringLiteral("10")};
    case PagesOnScreen::Font::dejaVu8:
        return {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("-fs"), QStringLiteral("8")};
    case PagesOnScreen::Font::fixed:
        break;
    }
    return {QStringLiteral("-fn"), QStringLiteral("fixed")};
}

// --sync makes xdotool wait until a window matches, so callers may ask right after starting the
// program. The first id found is returned, or an empty string when there is none.
QString firstWindowNamed(const QString& title)
{
    const ProcessResult found = ProcessRunner::runWhileProcessingEvents(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                                        QStringLiteral("--name"), title});
    return found.out().split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
}

}  // namespace

PagesOnScreen::PagesOnScreen(const QString& folder)
    : m_folder(folder)
{
}

PagesOnScreen::~PagesOnScreen()
{
    for (const std::unique_ptr<QProcess>& process : m_programs) {
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
    }
}

// Names the first tool not found in the PATH. This covers the terminal pages; the GTK page has its
// own check in hasGtk().
std::optional<QString> PagesOnScreen::missingTool()
{
    for (const char* tool : {"xterm", "xwininfo", "xdotool", "less"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    }
    return std::nullopt;
}

QImage PagesOnScreen::wholeScreen()
{
    // One fixed pixel format, so that captures can be compared with each other whatever the
    // screen's own format is.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// True once two captures in a row are equal and row `inkedRow` of `rows` equal rows holds ink. The
// ink test is there because a window not drawn yet is just as still. Ink is a pixel more than 100
// grey levels from the bottom right corner, which is taken as the ground. With a height of 312 and
// 24 rows a cell is 13 pixels, so row 23 is searched from y 299 to 311. `rows` must not be 0, and
// `inkedRow` must be below it.
bool PagesOnScreen::waitUntilSettled(const QRect& area, int rows, int inkedRow)
{
    // Null at first, so the first capture never counts as settled.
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

// Asks xwininfo twice: plain for the client area, with -frame for the window with the manager's
// decoration. Nothing is returned unless both answers give position and size.
std::optional<PagesOnScreen::Placement> PagesOnScreen::placementOf(const QString& window)
{
    const ProcessResult info = ProcessRunner::runWhileProcessingEvents(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const ProcessResult frame = ProcessRunner::runWhileProcessingEvents(QStringLiteral("xwininfo"), {QStringLiteral("-frame"), QStringLiteral("-id"), window});
    const auto rectangle = [](const QString& text) -> std::optional<QRect> {
        const auto number = [&text](const char* label) {
            // The sign is optional because a window may begin left of or above the screen. The
            // match is case-sensitive, so "Width:" does not hit "Border width:".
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

QString PagesOnScreen::terminal(const QStringList& lines, Font font, int columns, int rows, bool throughPager)
{
    // The count of programs started so far numbers both the file and the title, so two terminals
    // of one object never share either.
    const QString path = QDir(m_folder).filePath(QStringLiteral("page-%1.txt").arg(m_programs.size()));
    EXPECT_TRUE(CorpusPages::write(lines, path));
    // A longer line would wrap under cat or be cut by less -S, and the rows on screen would no
    // longer match `lines`. The limit is strict: 80 columns take at most 79 characters.
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [columns](const QString& line) { return line.size() < columns; }))
        << "every line fits on a row";
    const QString title = QStringLiteral("corpus-terminal-%1").arg(m_programs.size());
    // "$0" is the first argument after the command, here the file's name. After cat, the sleep
    // keeps the terminal open for ten minutes; the pager stays by itself.
    const QString command = throughPager ? QStringLiteral("exec less -S \"$0\"") : QStringLiteral("cat \"$0\"; exec sleep 600");
    auto process = std::make_unique<QProcess>();
    // +sb turns the scroll bar off, so the client area holds text alone. Black on white gives the
    // contrast that waitUntilSettled() looks for.
    QStringList arguments{QStringLiteral("-T"), title, QStringLiteral("-geometry"),
                          QStringLiteral("%1x%2+60+80").arg(columns).arg(rows), QStringLiteral("+sb"),
                          QStringLiteral("-bg"), QStringLiteral("white"), QStringLiteral("-fg"), QStringLiteral("black")};
    // The file by its name alone, from its folder: the pager's prompt shows it, and a temporary folder's name would
    // make each run's picture another one.
    arguments << fontArguments(font) << QStringLiteral("-e") << QStringLiteral("sh") << QStringLiteral("-c") << command
              << QFileInfo(path).fileName();
    process->setWorkingDirectory(m_folder);
    process->start(QStringLiteral("xterm"), arguments);
    EXPECT_TRUE(process->waitForStarted());
    // Kept before the window is looked for, so the destructor ends the program even if no window
    // appears.
    m_programs.push_back(std::move(process));
    const QString window = firstWindowNamed(title);
    EXPECT_FALSE(window.isEmpty()) << "the terminal shows";
    return window;
}

// Waits for the terminal's size, then for its text, and only then works out the area and the rows
// visible in it, as `framing` asks.
PagesOnScreen::Shown PagesOnScreen::terminalPage(const QStringList& lines, Font font, int columns, int rows, Framing framing,
                                                 bool throughPager)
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
        // The pager is done when its prompt stands on the last row; with cat the top row must hold
        // text.
        if (!waitUntilSettled(before->client, rows, throughPager ? rows - 1 : 0))
            return false;
        placement = placementOf(window);
        return placement && placement->client == before->client && placement->frame == before->frame;
    }, 60000)) << "the terminal draws its text and stays where it is";
    if (!placement)
        return {};
    const QStringList visible = throughPager ? lines.mid(0, shown) : lines.mid(lines.size() - shown);
    switch (framing) {
    case Framing::text:
        return {placement->client, visible};
    case Framing::frameAndDesktop:
        // The area grows over the frame and the desktop around it, but the expected rows stay
        // those of the text.
        return {placement->frame.adjusted(-40, -30, 40, 30), visible};
    case Framing::rowsCutByTheEdges: {
        // From the middle of the first row to the middle of the last row the file fills.
        const int cell = placement->client.height() / rows;
        // With cells of 13 pixels and 23 rows shown, the area starts 6 pixels down and is 22 * 13
        // = 286 high, so it ends at 292, inside the last row (286 to 298).
        const QRect area(placement->client.left(), placement->client.top() + cell / 2, placement->client.width(),
                         (shown - 1) * cell);
        // The two cut rows are not expected: of 23 shown, the 21 between them remain.
        return {area, visible.mid(1, shown - 2)};
    }
    }
    return {};
}

// Takes a window already titled, filled and moved by its caller. Being exposed does not mean that
// its pixels have reached the screen, so the text is looked for in a capture before the wait for
// stillness.
PagesOnScreen::Shown PagesOnScreen::windowPage(QWidget& window, const QStringList& rows)
{
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 15000));
    // Where the window manager put it, its frame included.
    const std::optional<Placement> placement = placementOf(QString::number(window.winId()));
    if (!placement) {
        ADD_FAILURE() << "the window's place is known";
        return {};
    }
    // Clipped, because the margin of 20 pixels may reach past the screen's edge, where there is
    // nothing to capture.
    const QRect area = placement->frame.adjusted(-20, -20, 20, 20) & QGuiApplication::primaryScreen()->geometry();
    // The screen shows the window's dark text on its light ground.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Below 96 counts as text: #202020 has a grey value of 32, a ground of #f2f2f2 has 242.
        const QImage client = wholeScreen().copy(placement->client);
        for (int y = 0; y < client.height(); ++y)
            for (int x = 0; x < client.width(); ++x)
                if (qGray(client.pixel(x, y)) < 96)
                    return true;
        return false;
    }, 30000)) << "the window draws its text";
    // The margin is watched too, so the frame and the desktop beside it must be still as well.
    EXPECT_TRUE(waitUntilSettled(area));
    return {area, rows};
}

bool PagesOnScreen::hasGtk()
{
    // require_version raises an error when GTK 3 is not there for Python, which ends python3 with
    // a non-zero code.
    return ProcessRunner::runWhileProcessingEvents(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Gtk', '3.0')")})
               .exitCode == 0;
}

PagesOnScreen::Shown PagesOnScreen::gtkDialogPage(const QString& title, const QString& primary, const QString& secondary,
                                                  const QStringList& rows)
{
    // The texts come in as arguments and need no quoting inside the script; with -c, sys.argv[0]
    // is "-c" itself, so the title is argv[1]. d.run() blocks, which keeps the dialog up until the
    // process is ended.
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
    // The dialog is found by its title alone, so no other open window should match it.
    const std::optional<Placement> placement = placementOf(firstWindowNamed(title));
    if (!placement) {
        ADD_FAILURE() << "the dialog shows";
        return {};
    }
    const QRect area = placement->frame.adjusted(-20, -20, 20, 20);
    EXPECT_TRUE(waitUntilSettled(area));
    return {area, rows};
}

QStringList PagesOnScreen::syslogLines()
{
    // One less than the terminal's width, as terminal() wants every line shorter than its columns.
    return CorpusPages::syslog(60, terminalColumns - 1);
}

PagesOnScreen::Shown PagesOnScreen::qtDialogPage()
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(QStringLiteral("Export Settings"));
    auto* layout = new QVBoxLayout(dialog.get());
    const QStringList rows{QStringLiteral("The exported file will replace report-2024.csv."),
                           QStringLiteral("Columns are separated by commas and rows end with a line feed."),
                           QStringLiteral("Do you want to replace it?")};
    for (const QString& row : rows)
        layout->addWidget(new QLabel(row));
    // The buttons lie in the area too, but their captions are not among the expected rows.
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No));
    dialog->move(300, 200);
    m_windows.push_back(std::move(dialog));
    // The title is expected first, since the area includes the title bar. `dialog` is empty after
    // the move, so the window is reached through m_windows.
    return windowPage(*m_windows.back(), QStringList{QStringLiteral("Export Settings")} + rows);
}

PagesOnScreen::Shown PagesOnScreen::smallInterfaceTextPage()
{
    auto panel = std::make_unique<QWidget>();
    panel->setWindowTitle(QStringLiteral("Panel"));
    panel->setStyleSheet(QStringLiteral("background: #f2f2f2; color: #202020;"));
    auto* layout = new QVBoxLayout(panel.get());
    const QStringList rows{QStringLiteral("Battery 82% - 3 h 10 min left"), QStringLiteral("Wired connection 1: connected"),
                           QStringLiteral("Volume 40% Speakers (Built-in Audio)"), QStringLiteral("Updates available: 12 packages")};
    QFont small(QStringLiteral("DejaVu Sans"));
    // Set in pixels, so the letters keep their size whatever the screen's resolution setting is.
    small.setPixelSize(9);
    for (const QString& row : rows) {
        auto* label = new QLabel(row);
        label->setFont(small);
        layout->addWidget(label);
    }
    // Without a frame there is no title bar, so the title is not among the rows, unlike in
    // qtDialogPage().
    panel->setWindowFlag(Qt::FramelessWindowHint);
    panel->move(300, 200);
    m_windows.push_back(std::move(panel));
    return windowPage(*m_windows.back(), rows);
}

PagesOnScreen::Shown PagesOnScreen::chineseInterfacePage()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Settings"));
    window->setStyleSheet(QStringLiteral("background: white; color: #202020;"));
    auto* layout = new QVBoxLayout(window.get());
    const QStringList rows{QStringLiteral("账户设置"), QStringLiteral("显示名称和头像"), QStringLiteral("通知与声音"),
                           QStringLiteral("隐私和安全"), QStringLiteral("关于本机")};
    // Qt silently takes another font when this one is not installed, and the page would then look
    // different.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(20);
    for (const QString& row : rows) {
        auto* label = new QLabel(row);
        label->setFont(font);
        layout->addWidget(label);
    }
    window->setWindowFlag(Qt::FramelessWindowHint);
    window->move(300, 200);
    m_windows.push_back(std::move(window));
    return windowPage(*m_windows.back(), rows);
}

PagesOnScreen::Shown PagesOnScreen::unsavedDocumentDialogPage()
{
    const QString primary = QStringLiteral("Save changes to the document before closing?");
    const QString secondary = QStringLiteral("Your changes will be lost if you don't save them.");
    // Only the two messages are expected, not the title or the button captions.
    return gtkDialogPage(QStringLiteral("Unsaved Document"), primary, secondary, {primary, secondary});
}
