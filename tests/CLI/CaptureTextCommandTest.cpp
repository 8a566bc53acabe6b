/*
 * Runs the `capture-text` command as a child process and checks its contract: the answer is one
 * JSON object on standard output, while warnings and errors are JSON on standard error. The
 * failing runs here exit with 1 and leave standard output empty. Pictures with known text are
 * rendered into a temporary folder, so the expected answer comes from the same lines that were
 * drawn; harder ones are stored screenshots read through a shared helper. One test bypasses the
 * process runner and gives the command a real pseudo-terminal, because its progress display
 * appears only there.
 */
#include "Utilities/TextMetrics.h"

#include "support/ProcessRunner.h"
#include "support/TextImages.h"

#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both the source of the rendered pictures and the expected answer, so the two cannot drift apart.
const QStringList kLines{QStringLiteral("Quarterly report for Vellumix"), QStringLiteral("Revenue grew by 12 percent")};

// Holds the helpers that make input pictures and read answers. GoogleTest builds a new object for
// each test, so no test sees another's files.
class CaptureTextCommandTest : public ::testing::Test
{
protected:
    // Returns the path of the new picture. The check is an EXPECT because ASSERT macros return
    // without a value and so cannot be used in a function that returns one.
    QString writeTextImage(const QString& name, const QStringList& lines)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(TextImages::render(lines).save(path, "PNG"));
        return path;
    }
    // Writes any content under any name, such as plain words in a file called .png. The file is
    // flushed and closed when `file` goes out of scope, before the command opens it.
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Input that is not a JSON object gives an empty object. Looking up a key then yields an empty
    // string or 0, so a broken answer shows up as a failed comparison.
    static QJsonObject json(const QByteArray& line) { return QJsonDocument::fromJson(line.trimmed()).object(); }
    // The text `capture-text --in` reads in the test picture `name`.
    static void readFixture(const char* name, QString& text)
    {
        const ProcessResult result = ProcessRunner::runVellumix(
            {QStringLiteral("capture-text"), QStringLiteral("--in"), QStringLiteral(VX_TEST_SOURCE_DIR "/OCR/fixtures/") + QLatin1String(name)});
        // ASSERT needs a function returning void, hence the text comes back through a parameter.
        // It ends only this helper; callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as
        // well.
        ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
        text = json(result.standardOutput).value(QStringLiteral("text")).toString();
    }

    QTemporaryDir folder;
};

TEST_F(CaptureTextCommandTest, printsTheRecognisedLinesOfAnImageFile)
{
    const ProcessResult result = ProcessRunner::runVellumix({QStringLiteral("capture-text"), QStringLiteral("--in"),
                                                             writeTextImage(QStringLiteral("text.png"), kLines)});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QJsonObject object = json(result.standardOutput);
    // QJsonObject returns its keys sorted, so this order says nothing about the output. The exact
    // list also shows that no "path" is reported without --out.
    EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("chars"), QStringLiteral("text")}));
    const QString text = object.value(QStringLiteral("text")).toString();
    EXPECT_EQ(text, kLines.join(QLatin1Char('\n')));
    // Counted on the text that was returned, not on kLines, so a misread letter does not blur what
    // this line checks.
    EXPECT_EQ(object.value(QStringLiteral("chars")).toInteger(), TextMetrics::characterCount(text));
    EXPECT_TRUE(result.standardError.isEmpty()) << result.err().toStdString();
}

// Run in a terminal, the command shows how far the reading got on standard error, rewritten in place, and wipes it
// before the answer; run by a script (above), its standard error stays empty.
TEST_F(CaptureTextCommandTest, aPersonAtATerminalSeesHowFarTheReadingGot)
{
    // Both strings are built before the fork, so the child has nothing left to do but execl() and
    // _exit().
    const QByteArray program = ProcessRunner::vellumixPath().toLocal8Bit();
    const QByteArray image = QByteArrayLiteral(VX_TEST_SOURCE_DIR "/OCR/fixtures/ls-long-listing.png");
    int terminal = -1;
    // The child gets a new terminal as its standard input, output and error. Progress and answer
    // therefore arrive mixed in one stream, in the order they were written.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(program.constData(), program.constData(), "capture-text", "--in", image.constData(), nullptr);
        // Reached only if execl() fails. _exit() ends the child without running the exit handlers
        // it inherited from the test process, and the status 127 then fails the exit check in the
        // parent.
        _exit(127);
    }
    QByteArray shown;
    char buffer[4096];
    // Read until the command ends (the terminal's reading end then fails with EIO).
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, qsizetype(n));
    int status = 0;
    // Waiting comes after reading: a child whose output fills the terminal's buffer blocks until
    // someone reads it, so waiting first could hang both.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(terminal);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("\rReading text… ")) << shown.toStdString();
    // The carriage return goes to the start of the line and ESC [ K erases to its end, so the JSON
    // replaces the progress text with no line break between them.
    const qsizetype answer = shown.indexOf("\r\033[K{\"chars\":");
    ASSERT_GE(answer, 0) << shown.toStdString();
    // Everything before the wipe is progress, and its last state must be the finished one, not
    // some earlier percentage.
    EXPECT_TRUE(shown.left(answer).endsWith("Reading text… 100 %")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("build.ninja")) << shown.toStdString();
}

// A terminal's `ls -l` as a person captures it: each file's size and date stay on the line of its name.
TEST_F(CaptureTextCommandTest, aTerminalListingKeepsEachFilesFieldsOnItsLine)
{
    QString text;
    ASSERT_NO_FATAL_FAILURE(readFixture("ls-long-listing.png", text));
    const struct
    {
        const char* name;
        const char* sizeAndDate;
    } files[] = {{"build.ninja", " 283746 Nov 20 2023 "}, {"main.cpp", " 65536 Dec 14 2023 "}, {"setup.py", " 283746 Dec 29 2023 "}};
    for (const auto& file : files) {
        // Exactly one line may hold the name: none means it was misread, two that something was
        // read twice.
        const QStringList lines = text.split(QLatin1Char('\n')).filter(QLatin1String(file.name));
        ASSERT_EQ(lines.size(), 1) << file.name << "\n" << text.toStdString();
        // simplified() turns each run of blanks into one, so column padding does not matter. The
        // blanks around the expected fields keep them whole: " 65536 " does not match inside
        // "165536 ".
        EXPECT_TRUE(lines.first().simplified().contains(QLatin1String(file.sizeAndDate))) << text.toStdString();
    }
}

// An xterm showing code and runs of symbols (`==`, `<<=`, `____`): most of it is read doubtfully, so the Chinese
// models read it too. Their guesses at the symbols, in their own script, are no reading of them.
TEST_F(CaptureTextCommandTest, aTerminalsSymbolsAreNotReadAsChinese)
{
    QString text;
    ASSERT_NO_FATAL_FAILURE(readFixture("terminal-symbols.png", text));
    // The pattern matches a character of the Han script anywhere in the text. An empty answer
    // would pass it too, so the next line also demands a row that was read correctly.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("assert(a == b && c"))) << text.toStdString();
}

// `git log --oneline` in an xterm on a dark ground, the hashes in yellow: a hash is no word, and the engine guesses at
// its characters ("e2b9757", "Tccf25e", "ccce3fc"). The page draws each character alike wherever it stands.
TEST_F(CaptureTextCommandTest, aTerminalsCommitHashesAreReadAsThePageDrawsTheirCharacters)
{
    QString text;
    ASSERT_NO_FATAL_FAILURE(readFixture("commit-hashes-on-dark-ground.png", text));
    // The rows hold the right form of the three guesses above: "eeb9757" for "e2b9757", "7ccf25e"
    // for "Tccf25e" and "cccc3fc" for "ccce3fc".
    for (const char* row : {"eeb9757 Document the --dry-run flag", "7ccf25e Use monotonic clock for timeouts",
                            "cccc3fc Sort search results by relevance"})
        EXPECT_TRUE(text.contains(QLatin1String(row))) << row << "\n" << text.toStdString();
}

// Pictures of real programs, each with rows the engine alone reads wrong, read whole as the page draws them.
TEST_F(CaptureTextCommandTest, aPagesRowsAreReadAsThePageDrawsThem)
{
    // Each entry names a stored picture, the difficulty it stands for, which is printed when a
    // check fails, and a choice of its rows. Rows not listed are not checked.
    const struct
    {
        const char* fixture;
        const char* why;
        std::vector<const char*> rows;
    } pages[] = {
        {"python-traceback-on-dark-ground.png",
         "a Python traceback in an xterm on a dark ground: the engine leaves out a call's closing parenthesis at a "
         "line's end, which the page draws as it draws the others",
         {"return getattr(self.get_queryset(), name)(*args, **kwargs)", "obj.save(force_insert=True, using=self.db)"}},
        {"ip-addr-in-the-bitmap-font.png",
         "`ip addr` in xterm's bitmap font: the engine takes the dots of a MAC address's colons for glyphs of their "
         "own, so that its boxes of the address's row reach into the rows above and below, and its glyphs stand off "
         "their cells (\"link/ether 52:54:00:6b:3crle brd FF:FFRIFFSFFIFFSFF.\")",
         {"link/loopback 00:00:00:00:00:00 brd 00:00:00:00:00:00", "inet6 ::1/128 scope host noprefixroute",
          "link/ether 52:54:00:6b:3c:1e brd ff:ff:ff:ff:ff:ff", "inet6 fe80::5054:ff:fe6b:3c1e/64 scope link noprefixroute",
          "link/ether 02:42:ac:1f:9e:07 brd ff:ff:ff:ff:ff:ff"}},
        {"ip-addr-in-dejavu-sans-mono.png",
         "the same listing in DejaVu Sans Mono: the engine boxes the last glyph of \"preferred\" on over the underscore "
         "and the word after it, reads a blank for the underscore, and one after a comma (\"UP, LOWER_UP\")",
         {"2: enp1s0: <BROADCAST,MULTICAST,UP,LOWER_UP> mtu 1500 qdisc fq_codel state UP group default qlen 1000",
          "valid_lft forever preferred_lft forever", "valid_lft 3186sec preferred_lft 3186sec",
          "link/ether 52:54:00:6b:3c:1e brd ff:ff:ff:ff:ff:ff"}},
        {"release-notes-in-a-gtk-text-view.png",
         "a GTK text view's paragraph in DejaVu Sans: most of its lower-case letters are about one width, as a "
         "terminal's cells are, but its narrow blanks are blanks (\"morethan 64CPUsthe\")",
         {"Known issue: on systems with more than 64 CPUs the load graph may lag.",
          "waiting 30 seconds, then 2 minutes, then 10 minutes between attempts."}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.why);
        QString text;
        ASSERT_NO_FATAL_FAILURE(readFixture(page.fixture, text));
        // Searching the list of rows, not the whole text, demands that a row match from end to
        // end. "UP, LOWER_UP" for "UP,LOWER_UP" fails, as would a stray character before or after
        // the row.
        const QStringList rows = text.split(QLatin1Char('\n'));
        for (const char* row : page.rows)
            EXPECT_TRUE(rows.contains(QLatin1String(row))) << row << "\n" << text.toStdString();
    }
}

// Same picture as in the first test; only the separator between the two lines may differ, so the
// answer runs "... for Vellumix Revenue grew ...".
TEST_F(CaptureTextCommandTest, noLinebreaksJoinsTheLinesWithSingleBlanks)
{
    const ProcessResult result = ProcessRunner::runVellumix(
        {QStringLiteral("capture-text"), QStringLiteral("--no-linebreaks"), QStringLiteral("--in"),
         writeTextImage(QStringLiteral("text.png"), kLines)});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    EXPECT_EQ(json(result.standardOutput).value(QStringLiteral("text")).toString(), kLines.join(QLatin1Char(' ')));
}

// Finding no text is a valid result with exit code 0, not an error.
TEST_F(CaptureTextCommandTest, imageWithoutTextGivesAnEmptyText)
{
    QImage blank(320, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString path = folder.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(blank.save(path));
    const ProcessResult result = ProcessRunner::runVellumix({QStringLiteral("capture-text"), QStringLiteral("--in"), path});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    // Compared as bytes, which also fixes the key order and the compact form without blanks.
    EXPECT_EQ(result.standardOutput.trimmed(), QByteArray(R"({"chars":0,"text":""})"));
}

TEST_F(CaptureTextCommandTest, outIsWrittenBeforeRecognitionAndKeptWhenRecognitionFails)
{
    const QString input = writeTextImage(QStringLiteral("text.png"), kLines);
    // The folder "copy" does not exist yet, so the command has to create it. The .jpg suffix asks
    // for another format than that of the PNG input.
    const QString output = folder.filePath(QStringLiteral("copy/out.jpg"));
    const ProcessResult written = ProcessRunner::runVellumix(
        {QStringLiteral("capture-text"), QStringLiteral("--in"), input, QStringLiteral("--out"), output});
    ASSERT_EQ(written.exitCode, 0) << written.err().toStdString();
    const QJsonObject object = json(written.standardOutput);
    EXPECT_EQ(object.value(QStringLiteral("path")).toString(), output);
    EXPECT_EQ(object.value(QStringLiteral("text")).toString(), kLines.join(QLatin1Char('\n')));
    EXPECT_EQ(QImageReader(output).format(), QByteArray("jpeg"));
    // Only the size is compared, as JPEG does not keep the pixels exactly.
    EXPECT_EQ(QImageReader(output).size(), QImage(input).size());
    // The second run writes to the same path. With the first copy gone, the file found at the end
    // can only come from the run that failed.
    QFile::remove(output);

    // Without language data the recognition fails after the image was written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the recognition at a folder that was never created, for this one child process only.
    environment.insert(QStringLiteral("TESSDATA_PREFIX"), folder.filePath(QStringLiteral("no-tessdata")));
    const ProcessResult failed = ProcessRunner::runVellumix(
        {QStringLiteral("capture-text"), QStringLiteral("--in"), input, QStringLiteral("--out"), output}, environment);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.standardOutput.isEmpty());
    EXPECT_EQ(json(failed.standardError).value(QStringLiteral("error")).toString(),
              QStringLiteral("capture failed: text recognition failed: No text recognition language data is installed"));
    EXPECT_TRUE(QFile::exists(output));
}

TEST_F(CaptureTextCommandTest, unreadableAndUndecodableInputs)
{
    // The bytes of a valid PNG, from which the damaged one below is cut.
    QByteArray png;
    {
        QFile file(writeTextImage(QStringLiteral("whole.png"), kLines));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    // The errors tell two stages apart. A missing file, an empty one and plain words fail at
    // loading, and only the missing one has its path in the message. The first third of a real PNG
    // still starts with a valid signature, so it gets as far as decoding and fails there.
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {folder.filePath(QStringLiteral("missing.png")),
         QStringLiteral("Capture failed: Failed to load screenshot image: --in \"%1\" does not exist").arg(folder.filePath(QStringLiteral("missing.png")))},
        {writeBytes(QStringLiteral("empty.png"), {}), QStringLiteral("Capture failed: Failed to load screenshot image")},
        {writeBytes(QStringLiteral("notes.png"), "just some words\n"), QStringLiteral("Capture failed: Failed to load screenshot image")},
        {writeBytes(QStringLiteral("cut.png"), png.left(png.size() / 3)), QStringLiteral("Capture failed: Failed to decode screenshot image")},
    };
    for (const auto& testCase : cases) {
        const ProcessResult result = ProcessRunner::runVellumix({QStringLiteral("capture-text"), QStringLiteral("--in"), testCase.path});
        EXPECT_EQ(result.exitCode, 1) << testCase.path.toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty());
        EXPECT_EQ(json(result.standardError).value(QStringLiteral("error")).toString(), testCase.error) << testCase.path.toStdString();
    }
}

TEST_F(CaptureTextCommandTest, inputFileWinsOverRegionAndWindowWhichAreReportedIgnored)
{
    const ProcessResult result = ProcessRunner::runVellumix(
        {QStringLiteral("capture-text"), QStringLiteral("--rect"), QStringLiteral("1,2,3,4"), QStringLiteral("--display"),
         QStringLiteral("0"), QStringLiteral("--app"), QStringLiteral("xterm"), QStringLiteral("--in"),
         writeTextImage(QStringLiteral("text.png"), kLines)});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    EXPECT_EQ(json(result.standardOutput).value(QStringLiteral("text")).toString(), kLines.join(QLatin1Char('\n')));
    // The flags were given as --rect, --display, --app but are listed alphabetically. The
    // comparison covers the whole stream, so there is one warning line and nothing else, and the
    // exit code stays 0.
    EXPECT_EQ(result.standardError, QByteArray(R"({"warning":"ignored flags: --app, --display, --rect"})" "\n"));
}

TEST_F(CaptureTextCommandTest, withoutASourceItFailsAndPrintsNothing)
{
    // A flag is given but nothing to read from, so the message has to name the possible sources.
    const ProcessResult result = ProcessRunner::runVellumix({QStringLiteral("capture-text"), QStringLiteral("--no-linebreaks")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.isEmpty());
    EXPECT_EQ(json(result.standardError).value(QStringLiteral("error")).toString(),
              QStringLiteral("capture-text needs --in <png>, --rect x,y,w,h, or --app <name>"));
}

TEST_F(CaptureTextCommandTest, inputOutsideTheSandboxIsRefusedBeforeReading)
{
    // The picture lies in `folder`, a different temporary directory from this root. It is a
    // readable image like the one in the first test, so its location is the only reason to refuse
    // it.
    QTemporaryDir root;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELLUMIX_SANDBOX_ROOT"), root.path());
    const ProcessResult result = ProcessRunner::runVellumix(
        {QStringLiteral("capture-text"), QStringLiteral("--in"), writeTextImage(QStringLiteral("text.png"), kLines)}, environment);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.isEmpty());
    // The message must name the flag whose path was refused; its exact wording is left open.
    EXPECT_TRUE(json(result.standardError).value(QStringLiteral("error")).toString().contains(QStringLiteral("--in")))
        << result.err().toStdString();
}

}  // namespace
