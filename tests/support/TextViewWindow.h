#pragma once

#include <QProcess>
#include <QRect>
#include <QString>

// A real toolkit's text view (support/text-view.py) showing a text file, as an editor or a log viewer shows it:
// Tk's Text widget or GTK 3's TextView, in DejaVu Sans Mono, read-only, without wrapping or a text cursor, with a
// scrollbar at its right, scrolled by the toolkit's own wheel handling. Its lines are all one height and follow each other without a gap.
class TextViewWindow
{
public:
    enum class Toolkit { tk, gtk };

    TextViewWindow(Toolkit toolkit, const QString& textFile, int columns, int rows, QPoint at);
    ~TextViewWindow();
    TextViewWindow(const TextViewWindow&) = delete;
    TextViewWindow& operator=(const TextViewWindow&) = delete;

    // Waits until the file is drawn from its first line.
    bool waitUntilShown(int timeoutMs = 20000);
    // Shows another file from its first line, and waits until it is drawn.
    bool load(const QString& textFile, int timeoutMs = 20000);
    // The text on the root window (rows of whole lines from the top), and the height of one line.
    QRect textArea() const { return m_textArea; }
    int lineHeight() const { return m_lineHeight; }
    // The root x just right of the view's scrollbar.
    int scrollbarRight() const { return m_scrollbarRight; }

private:
    QProcess m_process;
    QRect m_textArea;
    int m_lineHeight = 0;
    int m_scrollbarRight = 0;
};
