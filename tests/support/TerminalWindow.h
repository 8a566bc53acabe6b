#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

// A real terminal (xterm) showing a text file, as a person's terminal shows a command's output: the file printed
// from the top, the cursor hidden, the built-in `fixed` bitmap font (cells of 6 x 13 pixels), no scrollbar, and
// the lines that scrolled off kept for scrolling back. Its redraws are xterm's own (lines copied up, then the new
// ones drawn), which is what scrolling capture has to cope with.
//
// Through a pager the file is shown by `less` on xterm's alternate screen instead, where xterm turns each wheel
// click into cursor keys (alternateScroll): five lines a click, each redraw less's own.
class TerminalWindow
{
public:
    static constexpr int cellWidth = 6;
    static constexpr int cellHeight = 13;

    // printed: the file printed, then scrolled back to its first line by scrollToTop() where a test wants it, or
    // left at its end as a terminal stands after a command. throughPager: `less` at the file's first line;
    // throughPagerAtItsEnd: at its last. throughPagerOfAStockXterm: `less` at the first line of an xterm as it comes,
    // whose wheel scrolls only its own scrollback, which the pager's screen has none of: the wheel moves nothing.
    // throughPagerWithItsPrompt: `less` at the first line with its long prompt (the file's name, the lines shown and
    // how far into the file they are), which changes with every step.
    enum class Shows { printed, throughPager, throughPagerAtItsEnd, throughPagerOfAStockXterm, throughPagerWithItsPrompt };

    TerminalWindow(const QString& textFile, int columns, int rows, QPoint at, Shows shows = Shows::printed);
    ~TerminalWindow();
    TerminalWindow(const TerminalWindow&) = delete;
    TerminalWindow& operator=(const TerminalWindow&) = delete;

    // Waits until the window shows and the whole file has been printed.
    bool waitUntilShown(int timeoutMs = 60000);
    // The character cells on the root window: `columns` x `rows` cells.
    QRect textArea() const { return m_textArea; }
    // The rows the text takes at `columns` cells a row: long lines wrap.
    static int rowsFor(const QString& text, int columns);
    // Scrolls back to the first line with wheel clicks over the text.
    void scrollToTop();
    // Row `row` of cells (cellHeight pixel rows) as the root window shows it now.
    QImage cellRowsOnScreen(const QImage& screen, int row, int count) const;
    // Where `count` rows of cells from row `row` are on the root window.
    QRect cellRowsArea(int row, int count) const;

private:
    QProcess m_process;
    QString m_ready;   // made by the terminal once the file is printed, or the pager started
    QString m_placed;  // made here once the window stands at its size: the terminal may print
    int m_rows = 0;
    int m_textRows = 0;  // the rows the file takes, long lines wrapped
    QRect m_textArea;
};
