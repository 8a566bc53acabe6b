#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

// Pages of text as real programs show them on this X display: a file in xterm (through `less`, or printed by `cat`
// as its scrollback stands after a command), a window of this process, a GTK dialog. Each is shown once it is drawn
// and stands still, with the area of the root window a person would take and the rows of text that area shows, top
// to bottom. The programs end with this object.
class PagesOnScreen
{
public:
    // The fonts people's terminals show text in.
    enum class Font { dejaVu10, dejaVu8, fixed };
    // What of a terminal's window the area takes in.
    enum class Framing { text, frameAndDesktop, rowsCutByTheEdges };

    // An area of the root window and the rows a person sees in it.
    struct Shown
    {
        QRect area;
        QStringList rows;
    };

    // The frame and client rectangles of a top-level X window, on the root window.
    struct Placement
    {
        QRect client;
        QRect frame;
    };

    // The files the pages are written to go in `folder`.
    explicit PagesOnScreen(const QString& folder);
    ~PagesOnScreen();
    PagesOnScreen(const PagesOnScreen&) = delete;
    PagesOnScreen& operator=(const PagesOnScreen&) = delete;

    // The programs the pages need; the first one missing, or nothing.
    static std::optional<QString> missingTool();

    // A terminal of `columns` x `rows` cells showing `lines`: through `less` from the first line (the last row is its
    // prompt), or printed by `cat` (the last row is the cursor's). Returns the window's id once it shows.
    QString terminal(const QStringList& lines, Font font, int columns, int rows, bool throughPager);
    // A terminal's area as `framing` takes it, once its text is drawn and the window stays where it is, and the rows
    // of `lines` it shows. An empty area (and a test failure) when it does not show.
    Shown terminalPage(const QStringList& lines, Font font, int columns, int rows, Framing framing, bool throughPager = true);
    // A window of this process with its frame and a little of the desktop around, once it is drawn.
    Shown windowPage(QWidget& window, const QStringList& rows);
    // Whether GTK 3 for Python is installed.
    static bool hasGtk();

    // The terminal most pages show in, and the log it shows most: rows of a time of day, a host, a daemon and its
    // message, each a cell narrower than the terminal.
    static constexpr int terminalColumns = 110;
    static constexpr int terminalRows = 22;
    static QStringList syslogLines();

    // Interface pages, each a window of this process kept until this object ends: a Qt dialog with its title bar,
    // a frameless panel of 9 px text, a frameless settings window in Chinese, a GTK dialog asking to save.
    Shown qtDialogPage();
    Shown smallInterfaceTextPage();
    Shown chineseInterfacePage();
    Shown unsavedDocumentDialogPage();

    // The root window as it shows now.
    static QImage wholeScreen();
    // Whether the row `inkedRow` of the `rows` rows of `area` holds ink, and the area no longer changes from one look
    // to the next: on a busy machine a terminal draws a page in pieces, with pauses longer than a look; a pager draws
    // its prompt, on the last row, once the page is drawn.
    static bool waitUntilSettled(const QRect& area, int rows = 1, int inkedRow = 0);
    static std::optional<Placement> placementOf(const QString& window);

private:
    // A GTK 3 message dialog (through the system's Python) with the desktop around it.
    Shown gtkDialogPage(const QString& title, const QString& primary, const QString& secondary, const QStringList& rows);

    QString m_folder;
    std::vector<std::unique_ptr<QProcess>> m_programs;
    std::vector<std::unique_ptr<QWidget>> m_windows;
};
