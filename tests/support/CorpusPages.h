#pragma once

#include <QString>
#include <QStringList>

// Everyday pages for scrolling capture, as people scroll through them: each a list of lines no wider than
// `columns`, so that a view of that width shows every line on one row.
namespace CorpusPages {

// A system log: a time of day, a host, then one of a few daemons saying nearly the same thing each time.
QStringList syslog(int lines, int columns);
// `records` JSON records, pretty-printed in one array (four lines a record, three of them recurring).
QStringList jsonRecords(int records, int columns);
// A real manual page as `man` formats it (with its bold and underlined words as overstrikes).
QStringList manualPage(const QString& page, int columns);
// A hex dump (xxd) of the first `bytes` of a real program.
QStringList hexDump(const QString& file, int bytes, int columns);
// A unified diff between two versions of a configuration with many repeated lines.
QStringList diffWithRepeatedLines(int columns);
// A process table aligned into columns (column -t).
QStringList table(int rows, int columns);
// A real C header, its tabs expanded.
QStringList sourceCode(const QString& file, int lines, int columns);
// A log with timestamps to the millisecond, levels and request ids.
QStringList timestampedLog(int lines, int columns);
// One line over and over: nothing tells one screen of it from the next.
QStringList repeatingLine(int lines, int columns);

// Writes `lines` to `path`, one a line; false when it cannot.
bool write(const QStringList& lines, const QString& path);

}  // namespace CorpusPages
