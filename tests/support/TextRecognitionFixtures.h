#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// Generated screenshots that stand for what people recognise text in (a desktop with a sidebar and two text
// columns, numbered lines beside a sidebar, terminals, a settings window, a table, Chinese and mixed text, tiny and slightly rotated text), each
// with its true lines in reading order, and the character error rate used to score a recogniser on them.
// Chinese needs the WenQuanYi Micro Hei font (package fonts-wqy-microhei).
namespace TextRecognitionFixtures {

struct Fixture
{
    QString name;
    QImage image;
    // In reading order: top to bottom within a column, columns left to right.
    QStringList lines;
};

// The languages screenshots are read with, as the `tesseract` command takes them.
inline constexpr const char* tesseractLanguages = "chi_sim+chi_tra+eng";

std::vector<Fixture> all();
// The fixtures' names, in the order of all(), known without drawing any (no application object is needed).
std::vector<std::string> names();
// The fixture of that name alone; an empty one for an unknown name.
Fixture named(const QString& name);

// Text as compared: runs of white space become one blank, and blanks next to CJK characters go (Tesseract puts
// blanks between Chinese characters that the screenshot does not have).
QString normalised(const QString& text);
// Character error rate of `recognised` against `expected`: each true line is scored against the recognised
// line closest to it, so a line broken into pieces costs the missing pieces, while the order of whole columns
// costs nothing.
double characterErrorRate(const QStringList& expected, const QString& recognised);
int editDistance(const QString& a, const QString& b);
// The index of the row of `rows` that `line` reads, at most `allowedEdits` characters off; -1 for none.
int rowRead(const QStringList& rows, const QString& line, int allowedEdits = 3);

// The words of `text` as compared: normalised, split at blanks, CJK characters one by one.
QStringList words(const QString& text);
// The true words (words of `expected`) that `theirs` reads and `ours` leaves out, one entry per missing
// occurrence: a word that appears n times in the truth and m times in `theirs` must appear min(n, m) times in
// ours, read as it is, a few characters off or run together with a neighbour (a misreading is not a word left out).
QStringList wordsLeftOut(const QStringList& expected, const QString& theirs, const QString& ours);

// What the `tesseract` command (package tesseract-ocr) reads in the PNG at `path` with `languages`; nothing when the
// command cannot run. `singleThreaded` sets OMP_THREAD_LIMIT=1.
std::optional<QString> tesseractCommandText(const QString& path, bool singleThreaded,
                                            const QString& languages = QString::fromLatin1(tesseractLanguages));
// What `tesseract <path> stdout --psm 6` (one block of text, English) reads: how the command alone reads a page of
// rows. Nothing when the command cannot run.
std::optional<QString> tesseractBlockText(const QString& path);
// How a reading keeps the rows of a page: how many of `rows` it reads in their order (a row counts when a line of
// `text` matches it at `similarity` or better: 1 - edits / length), and how many it reads more than once.
struct RowsRead
{
    int inOrder = 0;
    int twice = 0;
};
RowsRead rowsRead(const QStringList& rows, const QString& text, double similarity = 0.9);

// Whether `lines` hold Chinese, Japanese or Korean characters.
bool hasCjk(const QStringList& lines);

}  // namespace TextRecognitionFixtures
