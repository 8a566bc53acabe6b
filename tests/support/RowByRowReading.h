#pragma once

#include <QString>
#include <QStringList>

// How a reading of a page of rows is judged against the rows a person sees and against the `tesseract` command
// reading the same picture as one block (--psm 6): every row read once and in its place, few characters wrong, and
// never worse than the command.
namespace RowByRowReading {

// How far a page's reading may fall short: the share of its characters wrong, how much more than the command gets
// wrong, how many rows may be misread, and how many fewer than the command reads.
struct Shortfall
{
    double errors = 0.03;
    double besideTheCommand = 0.002;
    int rowsMisread = 0;
    int rowsBehindTheCommand = 0;
};

// Checks `ours` and the command's `theirs` readings of a picture showing `rows`, top to bottom, as test failures
// that show all three.
void expectReadRowByRow(const QStringList& rows, const QString& ours, const QString& theirs, const Shortfall& allowed = {});

}  // namespace RowByRowReading
