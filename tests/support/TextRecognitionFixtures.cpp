/*
 * Draws the pictures that text recognition is measured on, each with the lines it truly holds, and
 * scores readings against such lines. A table ties each fixture's name to the function that draws
 * it, and the lookups by name and the full list both walk that table. Readings arrive as plain
 * text, from a caller or from the tesseract command run as a child process. The error rate, the
 * word comparison and the row comparison normalise both sides before they compare, so differences
 * in spacing cost nothing there, and all three rest on the same edit distance.
 */
#include "support/TextRecognitionFixtures.h"

#include <QFont>
#include <QHash>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace TextRecognitionFixtures {

namespace {

// Sizes are in pixels, not points, so the fixed coordinates of the fixtures fit whatever the
// screen's dpi. Full hinting asks for glyphs fitted to the pixel grid.
QFont font(const QString& family, int pixelSize, bool bold = false)
{
    QFont result(family);
    result.setPixelSize(pixelSize);
    result.setBold(bold);
    result.setHintingPreference(QFont::PreferFullHinting);
    return result;
}

QFont sans(int pixelSize, bool bold = false)
{
    return font(QStringLiteral("DejaVu Sans"), pixelSize, bold);
}

QFont mono(int pixelSize)
{
    return font(QStringLiteral("DejaVu Sans Mono"), pixelSize);
}

QFont cjk(int pixelSize)
{
    return font(QStringLiteral("WenQuanYi Micro Hei"), pixelSize);
}

// Draws lines and remembers them, in the order they are drawn.
class Writer
{
public:
    // The painter stays open on the image and the fixture is held by reference, so both have to
    // outlive the writer.
    Writer(QImage& image, Fixture& fixture)
        : m_painter(&image)
        , m_fixture(fixture)
    {
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }

    // Shapes go through this painter too, because an image takes one active painter at a time.
    // text() changes its font and pen, so a caller sets its own pen again before each outline.
    QPainter& painter() { return m_painter; }

    // Drawing and recording in one step keeps the truth equal to the picture. The call order is
    // the order of the true lines, and `baseline` is where the letters stand, not their top.
    void text(const QFont& face, QColor ink, int x, int baseline, const QString& line)
    {
        m_painter.setFont(face);
        m_painter.setPen(ink);
        m_painter.drawText(x, baseline, line);
        m_fixture.lines << line;
    }

private:
    QPainter m_painter;
    Fixture& m_fixture;
};

// A window with a title bar, a sidebar and two columns of notes. The columns share their baselines
// but are written one after the other, so the truth holds "Monday: review the backup logs" and
// "Server 7 restarted twice today" as two lines; a reading that joins them across the gap costs
// errors.
Fixture desktop()
{
    Fixture fixture{QStringLiteral("desktop"), QImage(1280, 800, QImage::Format_RGB32), {}};
    fixture.image.fill(QColor(0x3b, 0x5b, 0x7d));
    Writer writer(fixture.image, fixture);
    QPainter& painter = writer.painter();
    const QRect window(60, 40, 1160, 720);
    painter.fillRect(window, QColor(0xfa, 0xfa, 0xfa));
    painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 34)), QColor(0xe4, 0xe4, 0xe7));
    painter.fillRect(QRect(window.left(), window.top() + 34, 220, window.height() - 34), QColor(0xef, 0xef, 0xf2));
    const QColor ink(0x20, 0x20, 0x20);
    writer.text(sans(15, true), ink, window.left() + 16, window.top() + 23, QStringLiteral("Notes - Weekly Planning"));
    const QStringList sidebar{QStringLiteral("Inbox"),     QStringLiteral("Today"),   QStringLiteral("Upcoming"),
                              QStringLiteral("Projects"),  QStringLiteral("Archive"), QStringLiteral("Shared with me"),
                              QStringLiteral("Trash")};
    for (int i = 0; i < sidebar.size(); ++i)
        writer.text(sans(15), ink, window.left() + 24, window.top() + 84 + i * 36, sidebar[i]);
    const QStringList left{
        QStringLiteral("Monday: review the backup logs"), QStringLiteral("Tuesday: call the printer vendor"),
        QStringLiteral("Wednesday: budget meeting at 10"), QStringLiteral("Thursday: update the wiki pages"),
        QStringLiteral("Friday: send the weekly report"), QStringLiteral("Order 24 new keyboards"),
        QStringLiteral("Renew the domain before June 3"), QStringLiteral("Ask Dana about the office move"),
    };
    const QStringList right{
        QStringLiteral("Server 7 restarted twice today"), QStringLiteral("Disk usage is at 81 percent"),
        QStringLiteral("Three tickets are still open"),  QStringLiteral("The release moved to Friday"),
        QStringLiteral("Invoice 5310 has been paid"),    QStringLiteral("New laptops arrive next week"),
        QStringLiteral("Password rules change in May"),  QStringLiteral("Lunch order closes at noon"),
    };
    writer.text(sans(17, true), ink, window.left() + 260, window.top() + 84, QStringLiteral("This week"));
    for (int i = 0; i < left.size(); ++i)
        writer.text(sans(15), ink, window.left() + 260, window.top() + 124 + i * 30, left[i]);
    writer.text(sans(17, true), ink, window.left() + 720, window.top() + 84, QStringLiteral("Status"));
    for (int i = 0; i < right.size(); ++i)
        writer.text(sans(15), ink, window.left() + 720, window.top() + 124 + i * 30, right[i]);
    // QRect::bottom() is top + height - 1, here 759, so a bar of 29 rows from 731 ends exactly on
    // the window's last row.
    painter.fillRect(QRect(window.left(), window.bottom() - 28, window.width(), 29), QColor(0xe4, 0xe4, 0xe7));
    writer.text(sans(13), ink, window.left() + 260, window.bottom() - 9, QStringLiteral("16 notes, 2 selected"));
    return fixture;
}

// A window of numbered log lines beside a dark sidebar: every line starts with a short label ("Line 07:"). In a
// terminal's fixed-width cells the labels and the words after them stand in aligned columns, which the page layout
// may take apart.
Fixture numberedLines(bool terminal)
{
    Fixture fixture{terminal ? QStringLiteral("numbered-lines-terminal") : QStringLiteral("numbered-lines"),
                    QImage(1400, 860, QImage::Format_RGB32), {}};
    fixture.image.fill(QColor(0xf6, 0xf6, 0xf7));
    Writer writer(fixture.image, fixture);
    QPainter& painter = writer.painter();
    painter.fillRect(QRect(0, 0, 230, 860), QColor(0x2b, 0x2d, 0x31));
    const QFont face = terminal ? mono(15) : sans(15);
    const int pitch = terminal ? 19 : 23;
    const QColor light(0xe8, 0xe8, 0xea);
    const QStringList sidebar{QStringLiteral("Explorer"), QStringLiteral("Search"), QStringLiteral("Source Control"),
                              QStringLiteral("Run and Debug"), QStringLiteral("Extensions")};
    for (int i = 0; i < sidebar.size(); ++i)
        writer.text(face, light, 8, 24 + i * pitch, sidebar[i]);
    const QColor ink(0x22, 0x22, 0x22);
    // Letters that read as no word, the same at every run.
    quint32 state = 7;
    // A linear congruential generator: quint32 wraps on overflow by definition, so the letters are
    // the same on every platform. The letter comes from the upper 16 bits, since the low bits of
    // such a generator repeat after short periods. `state` is captured by reference, so each line
    // goes on with the sequence instead of starting it again.
    const auto letters = [&state] {
        QString word;
        for (int i = 0; i < 8; ++i) {
            state = state * 1103515245u + 12345u;
            word += QChar(u'a' + int((state >> 16) % 26));
        }
        return word;
    };
    // The number is padded to two digits, so 7 becomes "07" and 41 stays as it is, and all the
    // labels have the same length.
    for (int i = 1; i <= 41; ++i) {
        const QString line = QStringLiteral("Line %1: The quick brown fox jumps over the lazy dog 0123456789 %2")
                                 .arg(i, 2, 10, QLatin1Char('0'))
                                 .arg(letters());
        writer.text(face, ink, 240, 24 + (i - 1) * pitch, line);
    }
    return fixture;
}

// One text for the light and the dark terminal, so their results differ by colour alone. The runs
// of blanks that align the columns stay in the truth; normalised() folds them later, "Mar  7" into
// "Mar 7".
const QStringList& terminalSession()
{
    static const QStringList lines{
        QStringLiteral("dana@build:~/src/vellumix$ git status --short"),
        QStringLiteral(" M src/OCR/TextRecognitionManager.cpp"),
        QStringLiteral("?? notes/todo.txt"),
        QStringLiteral("dana@build:~/src/vellumix$ ls -l build/bin"),
        QStringLiteral("total 10248"),
        QStringLiteral("-rwxr-xr-x 1 dana dana 10487264 Mar  7 14:05 vellumix"),
        QStringLiteral("dana@build:~/src/vellumix$ df -h /home"),
        QStringLiteral("Filesystem      Size  Used Avail Use% Mounted on"),
        QStringLiteral("/dev/nvme0n1p3  457G  201G  233G  47% /home"),
        QStringLiteral("dana@build:~/src/vellumix$ grep -c error build.log"),
        QStringLiteral("0"),
        QStringLiteral("dana@build:~/src/vellumix$ make test"),
        QStringLiteral("[100%] Built target vellumix"),
        QStringLiteral("100% tests passed, 0 tests failed out of 412"),
    };
    return lines;
}

// The 14 lines stand 27 pixels apart, the last baseline at 26 + 13 * 27 = 377 of 420 rows. A
// longer session needs a taller image, or its last lines would be in the truth and not in the
// picture.
Fixture terminal(bool dark)
{
    Fixture fixture{dark ? QStringLiteral("terminal-dark") : QStringLiteral("terminal-light"),
                    QImage(900, 420, QImage::Format_RGB32), {}};
    fixture.image.fill(dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xff, 0xff, 0xff));
    Writer writer(fixture.image, fixture);
    const QColor ink = dark ? QColor(0xd0, 0xd0, 0xd0) : QColor(0x2e, 0x34, 0x36);
    int baseline = 26;
    for (const QString& line : terminalSession()) {
        writer.text(mono(14), ink, 12, baseline, line);
        baseline += 27;
    }
    return fixture;
}

// A form: each label shares its baseline with its value, yet the two are recorded as separate
// lines, label first, because a wide gap and a frame part them.
Fixture settings()
{
    Fixture fixture{QStringLiteral("settings"), QImage(640, 460, QImage::Format_RGB32), {}};
    fixture.image.fill(QColor(0xf6, 0xf5, 0xf4));
    Writer writer(fixture.image, fixture);
    QPainter& painter = writer.painter();
    const QColor ink(0x24, 0x24, 0x24);
    writer.text(sans(16, true), ink, 24, 36, QStringLiteral("Account Settings"));
    const QStringList labels{QStringLiteral("Display name"), QStringLiteral("Email address"),
                             QStringLiteral("Time zone")};
    const QStringList values{QStringLiteral("Dana Whitfield"), QStringLiteral("dana@example.org"),
                             QStringLiteral("Europe/Berlin")};
    for (int i = 0; i < labels.size(); ++i) {
        const int y = 84 + i * 44;
        // The painter has no brush at this point, so drawRect() adds just the outline and the
        // white comes from fillRect().
        painter.fillRect(QRect(220, y - 20, 380, 30), Qt::white);
        painter.setPen(QColor(0xc0, 0xbf, 0xbc));
        painter.drawRect(QRect(220, y - 20, 380, 30));
        writer.text(sans(13), ink, 24, y, labels[i]);
        writer.text(sans(13), ink, 230, y, values[i]);
    }
    const QStringList options{QStringLiteral("Send me a summary every week"),
                              QStringLiteral("Show notifications on the lock screen")};
    for (int i = 0; i < options.size(); ++i) {
        const int y = 240 + i * 34;
        painter.setPen(QColor(0x77, 0x76, 0x7b));
        // The first box is blue and the second white. The brush would stay set on the painter, so
        // it is taken off before anything else is drawn.
        painter.setBrush(i == 0 ? QColor(0x35, 0x84, 0xe4) : Qt::white);
        painter.drawRect(QRect(24, y - 13, 14, 14));
        painter.setBrush(Qt::NoBrush);
        writer.text(sans(13), ink, 48, y, options[i]);
    }
    painter.fillRect(QRect(24, 330, 592, 1), QColor(0xd0, 0xd0, 0xd0));
    // The label is measured in the font it is drawn with and centred by half its width: the frame
    // from 340 to 459 has its centre at 399, so a label 40 pixels wide starts at 379. The baseline
    // is a fixed 21 pixels below the top, which suits frames 32 high.
    const auto button = [&](const QRect& frame, QColor fill, QColor textInk, const QString& label) {
        painter.setPen(QColor(0xb0, 0xb0, 0xb0));
        painter.setBrush(fill);
        painter.drawRoundedRect(frame, 5, 5);
        painter.setBrush(Qt::NoBrush);
        const QFontMetrics metrics(sans(13));
        writer.text(sans(13), textInk, frame.center().x() - metrics.horizontalAdvance(label) / 2, frame.top() + 21,
                    label);
    };
    button(QRect(24, 360, 150, 32), QColor(0xe0, 0x1b, 0x24), Qt::white, QStringLiteral("Delete account"));
    button(QRect(340, 360, 120, 32), Qt::white, ink, QStringLiteral("Cancel"));
    button(QRect(476, 360, 140, 32), QColor(0x35, 0x84, 0xe4), Qt::white, QStringLiteral("Save changes"));
    return fixture;
}

// The cells are painted directly instead of through Writer::text(), which would record each as a
// line of its own. The second row is recorded as "North 1204 48,210.00 +4.1%".
Fixture table()
{
    Fixture fixture{QStringLiteral("table"), QImage(760, 330, QImage::Format_RGB32), {}};
    fixture.image.fill(Qt::white);
    Writer writer(fixture.image, fixture);
    QPainter& painter = writer.painter();
    const QList<QStringList> rows{
        {QStringLiteral("Region"), QStringLiteral("Orders"), QStringLiteral("Revenue"), QStringLiteral("Growth")},
        {QStringLiteral("North"), QStringLiteral("1204"), QStringLiteral("48,210.00"), QStringLiteral("+4.1%")},
        {QStringLiteral("South"), QStringLiteral("877"), QStringLiteral("31,905.50"), QStringLiteral("-1.3%")},
        {QStringLiteral("East"), QStringLiteral("1530"), QStringLiteral("60,118.25"), QStringLiteral("+9.8%")},
        {QStringLiteral("West"), QStringLiteral("996"), QStringLiteral("39,442.75"), QStringLiteral("+2.0%")},
        {QStringLiteral("Online"), QStringLiteral("2871"), QStringLiteral("102,377.10"), QStringLiteral("+15.6%")},
        {QStringLiteral("Total"), QStringLiteral("7478"), QStringLiteral("282,053.60"), QStringLiteral("+7.2%")},
    };
    // Each column's text starts ten pixels right of its vertical rule (10, 190, 370 and 560
    // below), so a change to one list needs the same change to the other.
    const int columns[] = {20, 200, 380, 570};
    const QColor ink(0x20, 0x20, 0x20);
    for (int r = 0; r < rows.size(); ++r) {
        const int top = 20 + r * 40;
        if (r == 0)
            painter.fillRect(QRect(10, top, 740, 40), QColor(0xe8, 0xee, 0xf4));
        painter.fillRect(QRect(10, top + 40, 740, 1), QColor(0xb8, 0xb8, 0xb8));
        // One true line per row: the cells joined by single blanks, as a reader reads them across.
        QStringList cells;
        for (int c = 0; c < rows[r].size(); ++c) {
            painter.setFont(sans(14, r == 0));
            painter.setPen(ink);
            painter.drawText(columns[c], top + 26, rows[r][c]);
            cells << rows[r][c];
        }
        fixture.lines << cells.join(QLatin1Char(' '));
    }
    // The rules run from 20 for 280 pixels: seven rows of 40. The fifth closes the table on the
    // right.
    for (const int x : {10, 190, 370, 560, 750})
        painter.fillRect(QRect(x, 20, 1, 280), QColor(0xb8, 0xb8, 0xb8));
    return fixture;
}

// These lines hold neither blanks nor punctuation, so blanks that an engine puts between the
// characters are dropped by normalised(), and words() counts each character as a word.
Fixture chinese()
{
    Fixture fixture{QStringLiteral("chinese"), QImage(760, 420, QImage::Format_RGB32), {}};
    fixture.image.fill(Qt::white);
    Writer writer(fixture.image, fixture);
    const QStringList lines{
        QStringLiteral("今天的会议改到下午三点"),     QStringLiteral("请在星期五之前提交报告"),
        QStringLiteral("设置已经保存到本地文件夹"),   QStringLiteral("这个版本修复了十二个问题"),
        QStringLiteral("网络连接已断开请稍后重试"),   QStringLiteral("文件大小超过了允许的上限"),
        QStringLiteral("我们明天早上九点出发"),       QStringLiteral("新的打印机放在二楼办公室"),
    };
    // 20 pt on a 96 dpi screen.
    for (int i = 0; i < lines.size(); ++i)
        writer.text(cjk(27), QColor(0x10, 0x10, 0x10), 30, 50 + i * 46, lines[i]);
    return fixture;
}

// The blanks between Chinese and Latin text are drawn but don't count: normalised() turns the
// first line into "下载Vellumix 2.1安装包", keeping just the blank between two Latin words.
Fixture mixed()
{
    Fixture fixture{QStringLiteral("mixed"), QImage(820, 330, QImage::Format_RGB32), {}};
    fixture.image.fill(QColor(0xfc, 0xfc, 0xfc));
    Writer writer(fixture.image, fixture);
    const QStringList lines{
        QStringLiteral("下载 Vellumix 2.1 安装包"),        QStringLiteral("使用 Ctrl+C 复制选中的文字"),
        QStringLiteral("共 42 个文件，其中 3 个有错误"),   QStringLiteral("请把 report.pdf 发给李经理"),
        QStringLiteral("服务器 CPU 使用率为 73%"),         QStringLiteral("版本 5.3.0 已于三月发布"),
    };
    for (int i = 0; i < lines.size(); ++i)
        writer.text(cjk(24), QColor(0x18, 0x18, 0x18), 30, 48 + i * 46, lines[i]);
    return fixture;
}

// Six lines at nine pixels, with baselines 16 apart from 20 to 100.
Fixture tiny()
{
    Fixture fixture{QStringLiteral("tiny-9px"), QImage(520, 200, QImage::Format_RGB32), {}};
    fixture.image.fill(Qt::white);
    Writer writer(fixture.image, fixture);
    const QStringList lines{
        QStringLiteral("Last synced 5 minutes ago"),    QStringLiteral("Storage used: 3.2 GB of 15 GB"),
        QStringLiteral("Version 4.18.2 (build 9931)"),  QStringLiteral("Terms of service and privacy policy"),
        QStringLiteral("Press Escape to close this panel"), QStringLiteral("Connected to office-wifi-5G"),
    };
    for (int i = 0; i < lines.size(); ++i)
        writer.text(sans(9), QColor(0x30, 0x30, 0x30), 12, 20 + i * 16, lines[i]);
    return fixture;
}

Fixture rotated()
{
    Fixture fixture{QStringLiteral("rotated-2deg"), QImage(760, 360, QImage::Format_RGB32), {}};
    fixture.image.fill(Qt::white);
    const QStringList lines{
        QStringLiteral("Scanned receipts are rarely straight"),
        QStringLiteral("Coffee and pastries 12.40"),
        QStringLiteral("Train ticket to Leipzig 38.90"),
        QStringLiteral("Hotel, two nights 214.00"),
        QStringLiteral("Total claimed 265.30"),
    };
    QPainter painter(&fixture.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The last transform set applies first: the text's point (330, 140) moves to the origin, is
    // turned there by two degrees clockwise, and lands on (380, 180), the centre of the image. In
    // another order the text would turn about a corner. Each line falls about 3.5 pixels in 100.
    painter.translate(380, 180);
    painter.rotate(2.0);
    painter.translate(-330, -140);
    painter.setFont(sans(22));
    painter.setPen(QColor(0x20, 0x20, 0x20));
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(0, 40 + i * 52, lines[i]);
    // The lines are drawn without a Writer here, so the truth is set by hand from the same list.
    fixture.lines = lines;
    return fixture;
}

// Covers more than ideographs: kana, CJK punctuation and full-width forms fall in these ranges, so
// the comma "，" (U+FF0C) counts. It looks at one UTF-16 unit, so a character stored as a surrogate
// pair doesn't count, nor do Hangul syllables.
bool isCjk(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

}  // namespace

namespace {

// Each fixture under its name, so that one can be drawn alone and the names are known before anything is drawn.
struct Maker
{
    // The same text as the name the function gives its fixture; named() looks for this one, so the
    // two have to stay equal.
    const char* name;
    // A plain function pointer, which a lambda converts to as long as it captures nothing. That is
    // how the functions with a flag get into the table, with the flag fixed.
    Fixture (*make)();
};

const Maker makers[] = {
    {"desktop", desktop},
    {"numbered-lines", [] { return numberedLines(false); }},
    {"numbered-lines-terminal", [] { return numberedLines(true); }},
    {"terminal-light", [] { return terminal(false); }},
    {"terminal-dark", [] { return terminal(true); }},
    {"settings", settings},
    {"table", table},
    {"chinese", chinese},
    {"mixed", mixed},
    {"tiny-9px", tiny},
    {"rotated-2deg", rotated},
};

}  // namespace

// Draws the whole table anew at each call, in its order. Drawing text needs fonts, and so a
// QGuiApplication that already exists.
std::vector<Fixture> all()
{
    std::vector<Fixture> fixtures;
    for (const Maker& maker : makers)
        fixtures.push_back(maker.make());
    return fixtures;
}

// Reads the table without drawing, so it works before there is an application object. The order is
// that of all().
std::vector<std::string> names()
{
    std::vector<std::string> result;
    for (const Maker& maker : makers)
        result.emplace_back(maker.name);
    return result;
}

// Draws the one fixture asked for. A name that isn't in the table gives a default Fixture, not an
// error, so the caller has to check for it.
Fixture named(const QString& name)
{
    for (const Maker& maker : makers) {
        if (name == QLatin1String(maker.name))
            return maker.make();
    }
    return {};
}

// Brings text to the form in which it is compared: a run of white space, line breaks included,
// becomes one blank, and a blank beside a CJK character goes. "共 42 个文件" becomes "共42个文件", while
// "Use% Mounted" keeps its blank. Text of several lines comes out as one, so callers that need
// lines split first.
QString normalised(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QString single = text.trimmed().replace(space, QStringLiteral(" "));
    QString result;
    for (int i = 0; i < single.size(); ++i) {
        // The neighbours are looked up in `single`, where no two blanks are adjacent, so dropping
        // one blank never changes the decision on another.
        if (single[i] == QLatin1Char(' ') && i > 0 && i + 1 < single.size()
            && (isCjk(single[i - 1]) || isCjk(single[i + 1])))
            continue;
        result += single[i];
    }
    return result;
}

// Gives the first row near enough, even if a later one is nearer, and -1 if there is none. The
// whole row is compared, so text beside the line counts as edits: with one edit allowed, "tota1
// 10248" passes for "total 10248", but "total 10248 $" doesn't. White space is folded in `line`
// alone; the rows are taken as they come.
int rowRead(const QStringList& rows, const QString& line, int allowedEdits)
{
    for (int row = 0; row < rows.size(); ++row) {
        if (editDistance(rows[row], line.simplified()) <= allowedEdits)
            return row;
    }
    return -1;
}

// The Levenshtein distance: the fewest insertions, deletions and replacements that turn `a` into
// `b`, with case counted. Two rows of the table are enough, since a cell needs just its left,
// upper and upper-left neighbours. "GB" and "6B" are 1 apart; if one text is empty, the result is
// the length of the other.
int editDistance(const QString& a, const QString& b)
{
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        // The finished row becomes `previous`, which is why the result is read from there. With
        // `a` empty the loop doesn't run, and the starting row already holds the answer.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// The share of true characters misread. Each expected line is scored against the closest line
// read, wherever it stands, so neither the order nor extra lines cost anything, and one line read
// may serve several expected ones.
double characterErrorRate(const QStringList& expected, const QString& recognised)
{
    QStringList found;
    for (const QString& line : recognised.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found << normalised(line);
    qint64 errors = 0;
    qint64 total = 0;
    for (const QString& raw : expected) {
        const QString line = normalised(raw);
        // A line that wasn't read costs its full length and no more, which keeps the rate between
        // 0 and 1. One error in a line of 10 and a lost line of 30 give 31 / 40 = 0.775.
        int best = int(line.size());
        for (const QString& candidate : found)
            best = std::min(best, editDistance(line, candidate));
        errors += best;
        total += line.size();
    }
    // With no true characters there is nothing to misread; the test also avoids dividing by zero.
    return total ? double(errors) / double(total) : 0.0;
}

// Splits at blanks, and makes each CJK character a word of its own, as that script sets no blanks
// between words. "使用 Ctrl+C 复制" gives 使, 用, Ctrl+C, 复 and 制.
QStringList words(const QString& text)
{
    QStringList result;
    for (const QString& blankSeparated : normalised(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString run;
        for (const QChar c : blankSeparated) {
            if (isCjk(c)) {
                if (!run.isEmpty())
                    result << run;
                run.clear();
                result << QString(c);
            } else {
                run += c;
            }
        }
        // A run that reaches the end of the part has met no CJK character to close it.
        if (!run.isEmpty())
            result << run;
    }
    return result;
}

// Lists the true words that `theirs` has and `ours` lacks, a word once for each time it is
// missing. It counts words without regard to their place, in two passes: exact readings first,
// then misread ones.
QStringList wordsLeftOut(const QStringList& expected, const QString& theirs, const QString& ours)
{
    QHash<QString, int> truth;
    for (const QString& word : words(expected.join(QLatin1Char('\n'))))
        ++truth[word];
    QHash<QString, int> theirCount;
    for (const QString& word : words(theirs))
        ++theirCount[word];
    QHash<QString, int> ourCount;
    for (const QString& word : words(ours))
        ++ourCount[word];
    // What each true word is owed: the times the command reads it, up to the times it is there.
    QHash<QString, int> owed;
    for (auto it = truth.cbegin(); it != truth.cend(); ++it) {
        const int kept = std::min(it.value(), theirCount.value(it.key()));
        const int exact = std::min(kept, ourCount.value(it.key()));
        // Exact readings are used up for all words before the search for misread ones, so a
        // correct reading can't also excuse another word. With a word there 3 times, read twice by
        // them and once by us, kept is 2, exact is 1, and one is owed.
        ourCount[it.key()] -= exact;
        if (kept > exact)
            owed[it.key()] = kept - exact;
    }
    // A word read a few characters off, or run together with a neighbour ("GBof"), is there, misread; one with no
    // such reading is left out.
    QStringList missing;
    for (auto it = owed.cbegin(); it != owed.cend(); ++it) {
        int left = it.value();
        for (auto candidate = ourCount.begin(); candidate != ourCount.end() && left > 0; ++candidate) {
            // Up to a third of the word's length may differ, and at least one character: 1 for
            // "Used", 3 for "Filesystem". "GBof" is two edits from "GB", over its limit of 1, and
            // passes because it contains the word.
            if (candidate.value() <= 0
                || (editDistance(it.key(), candidate.key()) > std::max<qsizetype>(1, it.key().size() / 3)
                    && !candidate.key().contains(it.key())))
                continue;
            // A reading stands in for as many words as the times it was read, so two lost words
            // can't share one.
            const int taken = std::min(left, candidate.value());
            candidate.value() -= taken;
            left -= taken;
        }
        for (int i = 0; i < left; ++i)
            missing << it.key();
    }
    // QHash has no fixed order, so sorting makes the list the same at each run.
    missing.sort();
    return missing;
}

// Stops at the first such character; an empty list gives false.
bool hasCjk(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (std::any_of(line.begin(), line.end(), isCjk))
            return true;
    }
    return false;
}

// Runs the command and waits for it without a time limit. No value means that it couldn't be
// started or failed; a picture without text gives an empty or blank string, which is a result.
// Given "stdout" as its output name, the command prints the text instead of writing a file.
std::optional<QString> tesseractCommandText(const QString& path, bool singleThreaded, const QString& languages)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (singleThreaded)
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("tesseract"), {path, QStringLiteral("stdout"), QStringLiteral("-l"), languages});
    // The order matters: the exit code has a meaning only once the process has ended, and ended
    // normally.
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Page segmentation mode 6 takes the picture as one even block of text, so the lines aren't parted
// into columns. No language is named, which leaves the command at its default.
std::optional<QString> tesseractBlockText(const QString& path)
{
    QProcess process;
    // One thread: the command's OpenMP threads wait for each other by spinning, and on a machine busy with other
    // tests the picture of a terminal of eight rows took 8 minutes instead of under a second. The text is the same.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("tesseract"), {path, QStringLiteral("stdout"), QStringLiteral("--psm"), QStringLiteral("6")});
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Compares a reading with the true rows in two ways: how many rows it holds in their order, and
// how many it holds more than once. Blank rows and lines are dropped on both sides first, so they
// count neither for nor against.
RowsRead rowsRead(const QStringList& rows, const QString& text, double similarity)
{
    QStringList truth;
    for (const QString& row : rows) {
        if (!normalised(row).isEmpty())
            truth << normalised(row);
    }
    QStringList read;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!normalised(line).isEmpty())
            read << normalised(line);
    }
    const auto n = std::size_t(truth.size());
    const auto m = std::size_t(read.size());
    std::vector<std::vector<bool>> matches(n, std::vector<bool>(m));
    // Each line read is the reading of the row closest to it; a row with two such lines was read twice.
    std::vector<int> readings(n, 0);
    for (std::size_t j = 0; j < m; ++j) {
        double closest = 0;
        // `n` stands for no row. It stays if the line is like none of them, since `closest` starts
        // at 0 and has to be exceeded.
        std::size_t row = n;
        for (std::size_t i = 0; i < n; ++i) {
            const double length = std::max<double>(1, truth[qsizetype(i)].size());
            // Measured against the true row's length: 3 edits in a row of 20 give 0.85. A line
            // much longer than the row can fall below 0.
            const double alike = 1.0 - editDistance(truth[qsizetype(i)], read[qsizetype(j)]) / length;
            matches[i][j] = alike >= similarity;
            if (alike > closest) {
                closest = alike;
                row = i;
            }
        }
        if (row < n && closest >= similarity)
            ++readings[row];
    }
    RowsRead result;
    // Counts rows, not readings: a row read three times adds one.
    result.twice = int(std::count_if(readings.begin(), readings.end(), [](int times) { return times > 1; }));
    // The longest run of rows matched in order (a longest common subsequence).
    std::vector<std::vector<int>> best(n + 1, std::vector<int>(m + 1, 0));
    // Filled from the end: best[i][j] is the longest run for the rows from i and the lines from j,
    // and the extra row and column of zeros stand for nothing left. The test before the decrement
    // lets the unsigned index reach 0 and stop. Rows A, B, C read as A, C, B give 2.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;)
            best[i][j] = std::max({best[i + 1][j], best[i][j + 1], best[i + 1][j + 1] + int(matches[i][j])});
    }
    result.inOrder = best[0][0];
    return result;
}

}  // namespace TextRecognitionFixtures
