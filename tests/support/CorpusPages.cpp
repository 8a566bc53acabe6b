/*
 * Builds pages of text in two ways: by arithmetic on a line index, which gives the same page on
 * every run, or by a shell command whose output depends on the tools and files of the machine.
 * Shell pages go through outputLines(), which reports no errors, so a failed command shows as an
 * empty or short list. Except for manualPage(), the pages are then trimmed by cut(). write()
 * stores a page, and diffWithRepeatedLines() uses it to hand its two inputs to diff.
 */
#include "support/CorpusPages.h"

#include "support/ProcessRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QProcessEnvironment>

namespace CorpusPages {
namespace {

// Counts UTF-16 units, not screen cells, so the width holds only for text whose characters take
// one cell each. Shorter lines pass unchanged.
QStringList cut(const QStringList& lines, int columns)
{
    QStringList out;
    for (const QString& line : lines)
        out << line.left(columns);
    return out;
}

// The exit code is not consulted: diff, for one, exits with 1 whenever it finds differences.
QStringList outputLines(const QString& command, const QProcessEnvironment& environment =
                                                     QProcessEnvironment::systemEnvironment())
{
    const ProcessResult result = ProcessRunner::run(QStringLiteral("sh"), {QStringLiteral("-c"), command}, environment);
    QStringList lines = QString::fromUtf8(result.standardOutput).split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives "a", "b" and an empty string. Only that last one goes; blank lines
    // of the page itself stay. Empty output becomes an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Wraps at midnight: 23100 gives 06:25:00, and 86400 gives 00:00:00.
QString clock(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QStringList syslog(int lines, int columns)
{
    // As a server logs: bursts of a few lines from one daemon in the same second (cron's jobs at the top of the
    // minute, a scanner knocking on port after port), lines that differ in a digit or two.
    QStringList out;
    int second = 6 * 3600 + 25 * 60;
    for (int i = 0; i < lines; ++i) {
        const int burst = i / 4;
        if (i % 4 == 0)
            second += 1 + burst % 3;
        const QString head = QStringLiteral("May 17 %1 web-01 ").arg(clock(second));
        const int pid = 2000 + i * 3;
        switch (burst % 3) {
        case 0:
            out << head + QStringLiteral("CRON[%1]: (root) CMD (command -v debian-sa1 > /dev/null && debian-sa1 1 1)")
                              .arg(pid);
            break;
        case 1:
            out << head + QStringLiteral("sshd[%1]: Accepted publickey for deploy from 10.0.0.%2 port %3 ssh2: "
                                         "ED25519 SHA256:q2Vd1sT8XcL0pN4bR7uE3mK9aZ6wY5jH1fG0oI2kLmE")
                              .arg(pid).arg(10 + burst % 4).arg(40000 + i);
            break;
        default:
            out << head + QStringLiteral("kernel: [%1.%2] [UFW BLOCK] IN=eth0 OUT= MAC=52:54:00:12:34:56:fe:54:00:"
                                         "aa:bb:cc:08:00 SRC=203.0.113.%3 DST=10.0.0.5 LEN=44 TOS=0x00 PREC=0x00 "
                                         "TTL=%4 ID=%5 PROTO=TCP SPT=%6 DPT=%7 WINDOW=1024 RES=0x00 SYN URGP=0")
                              .arg(second - 20000).arg(i * 7919 % 1000000, 6, 10, QLatin1Char('0'))
                              .arg(1 + burst % 200).arg(240 + i % 4).arg(54321 + i).arg(60000 + burst)
                              .arg(22 + i % 4);
        }
    }
    return cut(out, columns);
}

QStringList jsonRecords(int records, int columns)
{
    // As a JSON writer indents them, two spaces a level, a key a line: most lines recur from record to record.
    static const char* const events[] = {"login", "logout", "upload", "download", "share"};
    QStringList out{QStringLiteral("[")};
    for (int i = 1; i <= records; ++i) {
        out << QStringLiteral("  {");
        out << QStringLiteral("    \"id\": %1,").arg(i);
        // Records count from 1, so the first is "logout" and the fifth wraps round to "login".
        out << QStringLiteral("    \"event\": \"%1\"").arg(QLatin1String(events[i % 5]));
        // JSON allows no comma after the last element.
        out << (i == records ? QStringLiteral("  }") : QStringLiteral("  },"));
    }
    out << QStringLiteral("]");
    return cut(out, columns);
}

QStringList manualPage(const QString& page, int columns)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The width is left to man, one column short of the view. cut() would count each overstrike's
    // extra characters and backspaces and so remove visible text.
    environment.insert(QStringLiteral("MANWIDTH"), QString::number(columns - 1));
    // Without this, man drops bold and underline when its output is not a terminal.
    environment.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QStringLiteral("1"));
    // The C locale keeps language and punctuation independent of the machine's settings; LC_ALL
    // overrides the other locale variables.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return outputLines(QStringLiteral("man -P cat '%1' 2>/dev/null").arg(page), environment);
}

QStringList hexDump(const QString& file, int bytes, int columns)
{
    return cut(outputLines(QStringLiteral("xxd -l %1 '%2'").arg(bytes).arg(file)), columns);
}

QStringList diffWithRepeatedLines(int columns)
{
    // Two versions of a server configuration: many blocks alike, a few settings changed between them.
    QStringList before;
    QStringList after;
    for (int block = 0; block < 60; ++block) {
        const QStringList common{QStringLiteral("server {"), QStringLiteral("    listen 443 ssl;"),
                                 QStringLiteral("    ssl_protocols TLSv1.2 TLSv1.3;"),
                                 QStringLiteral("    location / {"), QStringLiteral("        proxy_pass http://backend;"),
                                 QStringLiteral("    }"), QStringLiteral("}"), QString()};
        before << QStringLiteral("# site %1").arg(block) << common;
        after << QStringLiteral("# site %1").arg(block) << common;
        // Changes 20 of the 60 blocks. Counted from the end of the eight common lines, size - 7 is
        // the listen line, and size - 3 is the location's closing brace, so the timeout lands just
        // after proxy_pass.
        if (block % 3 == 0) {
            after[after.size() - 7] = QStringLiteral("    listen 8443 ssl;");
            after.insert(after.size() - 3, QStringLiteral("        proxy_read_timeout %1s;").arg(30 + block));
        }
    }
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("before.conf"));
    const QString second = folder.filePath(QStringLiteral("after.conf"));
    if (!write(before, first) || !write(after, second))
        return {};
    // Changing into the folder keeps its random path out of the diff's header lines. The folder is
    // deleted on return, after diff has finished.
    return cut(outputLines(QStringLiteral("cd '%1' && diff -U 3 before.conf after.conf").arg(folder.path())), columns);
}

QStringList table(int rows, int columns)
{
    static const char* const commands[] = {"/usr/sbin/sshd", "nginx: worker process", "postgres: writer", "cron",
                                           "/usr/bin/python3 app.py", "systemd-journald"};
    QString text = QStringLiteral("USER PID %CPU %MEM VSZ RSS STAT START COMMAND\n");
    for (int i = 0; i < rows; ++i) {
        // column -t splits at blanks, so those inside a command become underscores: "nginx: worker
        // process" stays one cell.
        text += QStringLiteral("%1 %2 %3.%4 %5.%6 %7 %8 S 09:%9 %10\n")
                    .arg(i % 4 ? QStringLiteral("www-data") : QStringLiteral("root"))
                    .arg(300 + i * 7).arg(i % 3).arg(i % 10).arg(i % 2).arg((i * 3) % 10)
                    .arg(100000 + i * 1234).arg(8000 + i * 77).arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(QString::fromLatin1(commands[i % 6]).replace(QLatin1Char(' '), QLatin1Char('_')));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Passed as a variable, the text needs no shell quoting, and printf's '%s' leaves the % of
    // "%CPU" alone. Linux limits one such string to 128 KiB, which bounds `rows`.
    environment.insert(QStringLiteral("TABLE"), text);
    return cut(outputLines(QStringLiteral("printf '%s' \"$TABLE\" | column -t"), environment), columns);
}

QStringList sourceCode(const QString& file, int lines, int columns)
{
    // Tabs must be expanded before the cut, which would count each as a single character.
    return cut(outputLines(QStringLiteral("expand '%1' | head -n %2").arg(file).arg(lines)), columns);
}

QStringList timestampedLog(int lines, int columns)
{
    static const char* const levels[] = {"INFO", "INFO", "DEBUG", "WARN", "INFO", "ERROR"};
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        const int ms = i * 173;
        out << QStringLiteral("2024-05-17T09:%1.%2Z %3 [req-%4] GET /api/items/%5 -> %6 in %7ms")
                   .arg(clock(ms / 1000).mid(3)).arg(ms % 1000, 3, 10, QLatin1Char('0'))
                   .arg(QLatin1String(levels[i % 6]), -5).arg(i * 7919 % 100000, 5, 16, QLatin1Char('0'))
                   .arg(i % 40).arg(i % 6 == 5 ? 500 : 200).arg(3 + i * 11 % 90);
    }
    return cut(out, columns);
}

QStringList repeatingLine(int lines, int columns)
{
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << QStringLiteral("y");
    return cut(out, columns);
}

bool write(const QStringList& lines, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + '\n';
    // A short write counts as a failure. The file closes on return, so a command started next
    // reads the full text.
    return file.write(text) == text.size();
}

}  // namespace CorpusPages
