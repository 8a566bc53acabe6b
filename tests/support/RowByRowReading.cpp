/*
 * Measures two readings of the same rows, then holds ours to absolute limits and to limits
 * relative to the other reading. The checks are all EXPECTs, so one run reports every limit
 * missed, each with the full texts.
 */
#include "support/RowByRowReading.h"

#include "support/TextRecognitionFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace RowByRowReading {

void expectReadRowByRow(const QStringList& rows, const QString& ours, const QString& theirs, const Shortfall& allowed)
{
    namespace Fixtures = TextRecognitionFixtures;
    const Fixtures::RowsRead read = Fixtures::rowsRead(rows, ours);
    const Fixtures::RowsRead theirRows = Fixtures::rowsRead(rows, theirs);
    const double ourErrors = Fixtures::characterErrorRate(rows, ours);
    const double theirErrors = Fixtures::characterErrorRate(rows, theirs);
    const std::string report = "rows:\n" + rows.join(QLatin1Char('\n')).toStdString() + "\nours:\n" + ours.toStdString()
                               + "\ntesseract --psm 6:\n" + theirs.toStdString();
    // A row beside a pager's highlighted prompt or a terminal's cursor may be misread; every other row is read
    // whole, in its place.
    const auto shown = std::count_if(rows.begin(), rows.end(), [](const QString& row) { return !row.trimmed().isEmpty(); });
    // Blank rows are left out of `shown`: of 20 rows with 2 blank and one misreading allowed, at
    // least 17 must be in order.
    EXPECT_GE(read.inOrder, int(shown) - allowed.rowsMisread) << "rows read in order\n" << report;
    EXPECT_GE(read.inOrder, theirRows.inOrder - allowed.rowsBehindTheCommand) << "rows read in order, against the command's\n"
                                                                             << report;
    EXPECT_EQ(read.twice, 0) << "no row read twice\n" << report;
    EXPECT_LE(ourErrors, allowed.errors) << "character error rate\n" << report;
    // The tighter limit counts: with the defaults, a command's rate of 0.01 holds ours to 0.012,
    // although 0.03 passes above.
    EXPECT_LE(ourErrors, theirErrors + allowed.besideTheCommand) << "ours " << ourErrors << ", the command's " << theirErrors
                                                                 << "\n" << report;
}

}  // namespace RowByRowReading
