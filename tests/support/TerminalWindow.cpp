#include "support/TerminalWindow.h"

#include "support/AppProcess.h"
#include "support/X11Windows.h"

#include <QDir>
#include <QFile>

namespace {

// xterm keeps two pixels of background around its cells.
constexpr int innerBorder = 2;

}  // namespace

TerminalWindow::TerminalWindow(const QString& textFile, int columns, int rows, QPoint at, Shows shows)
    : m_ready(textFile + QStringLiteral(".shown"))
    , m_placed(textFile + QStringLiteral(".placed"))
    , m_rows(rows)
{
    QFile text(textFile);
    if (text.open(QIODevice::ReadOnly))
        m_textRows = rowsFor(QString::fromUtf8(text.readAll()), columns);
    QFile::remove(m_ready);
    QFile::remove(m_placed);
    // The file is printed only once the window manager has given the window its size (waitUntilShown says so), so
    // no line scrolls off while it is placed; the cursor is hidden, as a person's would be covered by nothing else.
    // The pager's prompt is one fixed character, the same at the top and at the end, unless its own is asked for.
    const QString placed = QStringLiteral("until [ -e '%1' ]; do sleep 0.02; done; ").arg(m_placed);
    const QString script = placed
        + (shows == Shows::printed
               ? QStringLiteral("printf '\\033[?25l'; cat '%1'; : > '%2'; exec sleep 100000").arg(textFile, m_ready)
               : shows == Shows::throughPagerWithItsPrompt
               ? QStringLiteral(": > '%2'; exec less -M '%1'").arg(textFile, m_ready)
               : QStringLiteral(": > '%2'; exec less '-Ps:' '-Pm:' %3 '%1'")
                     .arg(textFile, m_ready, shows == Shows::throughPagerAtItsEnd ? QStringLiteral("+G") : QString()));
    QStringList arguments{QStringLiteral("-fn"), QStringLiteral("fixed"), QStringLiteral("+sb"), QStringLiteral("-sl"),
                          QStringLiteral("10000"), QStringLiteral("-geometry"),
                          QStringLiteral("%1x%2+%3+%4").arg(columns).arg(rows).arg(at.x()).arg(at.y())};
    if (shows != Shows::printed && shows != Shows::throughPagerOfAStockXterm)
        arguments << QStringLiteral("-xrm") << QStringLiteral("XTerm*alternateScroll: true");
    arguments << QStringLiteral("-e") << QStringLiteral("sh") << QStringLiteral("-c") << script;
    m_process.start(QStringLiteral("xterm"), arguments);
}

TerminalWindow::~TerminalWindow()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QFile::remove(m_ready);
    QFile::remove(m_placed);
}

bool TerminalWindow::waitUntilShown(int timeoutMs)
{
    if (!m_process.waitForStarted())
        return false;
    const bool shown = Desktop::waitUntil([&] {
        const QList<X11Window> windows = X11Windows::viewable(m_process.processId());
        if (windows.isEmpty())
            return false;
        m_textArea = windows.first().geometry.adjusted(innerBorder, innerBorder, -innerBorder, -innerBorder);
        if (m_textArea.height() < m_rows * cellHeight)
            return false;
        if (!QFile::exists(m_placed))
            QFile(m_placed).open(QIODevice::WriteOnly);
        return QFile::exists(m_ready);
    }, timeoutMs);
    if (shown) {
        m_textArea.setHeight(m_rows * cellHeight);
        Desktop::pause(300);  // the last lines drawn
    }
    return shown;
}

int TerminalWindow::rowsFor(const QString& text, int columns)
{
    int rows = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int k = 0; k < lines.size(); ++k) {
        if (k == lines.size() - 1 && lines[k].isEmpty())
            break;  // the newline that ends the text
        rows += std::max<int>(1, int((lines[k].size() + columns - 1) / columns));
    }
    return rows;
}

void TerminalWindow::scrollToTop()
{
    const QPoint inside = m_textArea.center();
    Desktop::xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())});
    // xterm scrolls five lines a click: a click a row, and a few more, stop at the top even at one line a click.
    Desktop::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(m_textRows + 20),
                      QStringLiteral("--delay"), QStringLiteral("1"), QStringLiteral("4")});
    Desktop::pause(300);
}

QImage TerminalWindow::cellRowsOnScreen(const QImage& screen, int row, int count) const
{
    return screen.copy(cellRowsArea(row, count));
}

QRect TerminalWindow::cellRowsArea(int row, int count) const
{
    return QRect(m_textArea.x(), m_textArea.y() + row * cellHeight, m_textArea.width(), count * cellHeight);
}
