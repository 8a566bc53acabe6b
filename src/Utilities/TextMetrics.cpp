/*
 * Counts graphemes by stepping a boundary finder from the start; each boundary it reaches ends one
 * character.
 */
#include "Utilities/TextMetrics.h"

#include <QTextBoundaryFinder>

namespace TextMetrics {

qsizetype characterCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

}  // namespace TextMetrics
