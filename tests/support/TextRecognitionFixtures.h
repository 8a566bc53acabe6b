#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Generated screenshots that stand for what people recognise text in (a desktop with a sidebar and two text
// columns, terminals, a settings window, a table, Chinese and mixed text, tiny and slightly rotated text), each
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
Fixture named(const QString& name);

// Text as compared: runs of white space become one blank, and blanks next to CJK characters go (Tesseract puts
// blanks between Chinese characters that the screenshot does not have).
QString normalised(const QString& text);
// Character error rate of `recognised` against `expected`: each true line is scored against the recognised
// line closest to it, so a line broken into pieces costs the missing pieces, while the order of whole columns
// costs nothing.
double characterErrorRate(const QStringList& expected, const QString& recognised);
int editDistance(const QString& a, const QString& b);

// What the `tesseract` command (package tesseract-ocr) reads in the PNG at `path` with tesseractLanguages;
// nothing when the command cannot run. `singleThreaded` sets OMP_THREAD_LIMIT=1.
std::optional<QString> tesseractCommandText(const QString& path, bool singleThreaded);

}  // namespace TextRecognitionFixtures
