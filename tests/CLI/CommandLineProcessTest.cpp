/*
 * Checks the command line's contract with its caller: exit codes, and what goes to standard output
 * and what to standard error. Most tests start the real executable in an environment stripped of
 * its display settings, so help and version must work there while the application must fail with a
 * reason. The help layout and the dispatcher's tables are checked by calling VellumixCLI directly
 * in this process.
 */
#include "CLI/CommandLineServices.h"
#include "CLI/VellumixCLI.h"
#include "Platform/UserDefaults.h"
#include "support/ProcessRunner.h"
#include "support/TestPlatform.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// QT_QPA_PLATFORM goes too: a value such as "offscreen" would let a Qt application start with no
// display at all.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    return environment;
}

// The fixture holds the exact expected output, final line break included, so a change to the help
// text needs the same change there. If the file cannot be opened, the result is empty and the
// comparison fails as well.
QString expectedHelp()
{
    QFile file(QStringLiteral(VX_TEST_SOURCE_DIR "/CLI/fixtures/help.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

TEST(CommandLineProcessTest, HelpAndItsAliasesPrintTheHelpTextWithoutADisplay)
{
    for (const char* word : {"help", "--help", "-h"}) {
        const ProcessResult result = ProcessRunner::runVellumix({word}, withoutDisplay());
        EXPECT_EQ(result.exitCode, 0) << word;
        EXPECT_FALSE(result.crashed) << word;
        EXPECT_EQ(result.out(), expectedHelp()) << word;
        EXPECT_TRUE(result.standardError.isEmpty()) << word << result.err().toStdString();
    }
}

TEST(CommandLineProcessTest, HelpTextLinesAlignInColumn21)
{
    const QStringList lines = VellumixCLI::usageText(VellumixCLI::subcommands()).split('\n');
    for (const QString& line : lines) {
        if (line.startsWith("  capture-full") || line.startsWith("  capture-scrolling") || line.startsWith("  help")) {
            // Index 20 is column 21. The right side drops the command word and its padding and
            // takes the first letter of the description. In "  capture-scrolling Auto-scroll", two
            // spaces, 17 letters and one space make 20, so both sides are "A".
            EXPECT_EQ(line.at(20), line.trimmed().section(' ', 1).trimmed().at(0)) << line.toStdString();
        }
    }
    // This name ends at column 25, past where descriptions start, so it has a line to itself;
    // contains() compares whole lines.
    EXPECT_TRUE(lines.contains("  capture-previous-region"));
    EXPECT_TRUE(lines.contains("  capture-scrolling Auto-scroll a region and stitch a tall image"));
}

TEST(CommandLineProcessTest, VersionPrintsOneLineAndWarnsAboutUnreadFlags)
{
    const ProcessResult plain = ProcessRunner::runVellumix({"version"}, withoutDisplay());
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out(), VellumixCLI::versionString() + "\n");
    EXPECT_TRUE(plain.out().startsWith("vellumix "));
    EXPECT_TRUE(plain.standardError.isEmpty());

    // An unknown flag changes neither the exit code nor standard output, so scripts that read the
    // version are not disturbed by the warning.
    const ProcessResult flagged = ProcessRunner::runVellumix({"--version", "--foo"}, withoutDisplay());
    EXPECT_EQ(flagged.exitCode, 0);
    EXPECT_EQ(flagged.out(), plain.out());
    EXPECT_EQ(flagged.err(), "{\"warning\":\"ignored flags: --foo\"}\n");
}

TEST(CommandLineProcessTest, AFailingCommandWritesOneErrorLineAndNoWarning)
{
    // A flag that is never read is not reported when the command fails.
    const ProcessResult result = ProcessRunner::runVellumix({"capture-scrolling", "--bogus"}, withoutDisplay());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.isEmpty());
    const QStringList lines = result.err().split('\n', Qt::SkipEmptyParts);
    // first() needs a list that is not empty, so a wrong count has to end the test here.
    ASSERT_EQ(lines.size(), 1) << result.err().toStdString();
    EXPECT_TRUE(lines.first().startsWith("{\"error\":\""));
}

TEST(CommandLineProcessTest, ApplicationModeWithoutADisplaySaysWhyAndExits1)
{
    // No word, or a word that is not a command, starts the application, which needs an X display.
    for (const QStringList& arguments : {QStringList{}, QStringList{"capture"}}) {
        const ProcessResult result = ProcessRunner::runVellumix(arguments, withoutDisplay());
        EXPECT_FALSE(result.crashed) << result.err().toStdString();
        EXPECT_EQ(result.exitCode, 1);
        // The reason is looked for in the last line because the word "capture" draws a notice of
        // its own first.
        const QString lastLine = result.err().trimmed().section(QLatin1Char('\n'), -1);
        EXPECT_TRUE(lastLine.startsWith("vellumix: cannot start: ")) << result.err().toStdString();
        EXPECT_TRUE(lastLine.contains("DISPLAY")) << result.err().toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty());
    }
    // DISPLAY is set this time, but to a display where no server is expected; the message then has
    // to name that address.
    QProcessEnvironment unreachable = withoutDisplay();
    unreachable.insert("DISPLAY", ":7351");
    const ProcessResult result = ProcessRunner::runVellumix({}, unreachable);
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.exitCode, 1);
    // With no arguments there is no notice about the first word, so the reason opens the output.
    EXPECT_TRUE(result.err().startsWith("vellumix: cannot start: ")) << result.err().toStdString();
    EXPECT_TRUE(result.err().contains(":7351")) << result.err().toStdString();
}

// A first word that is no command word starts the application too, which replaces a running one: said on standard
// error before it starts, for a mistyped command. A link, or no word at all, starts it without a word.
TEST(CommandLineProcessTest, AFirstWordThatIsNoCommandWordIsNamedAsTheApplicationStarts)
{
    // Each case gives the first word and the exact notice expected for it. The word is quoted back
    // unless it holds control characters: "\x1b[2J" would clear the terminal that prints it. Links
    // and an empty command line draw no notice.
    const struct Case
    {
        const char* name;
        QStringList arguments;
        QString notice;  // empty: none
    } cases[] = {
        {"a mistyped command", {"captur-full", "--out", "x.png"},
         "vellumix: \"captur-full\" is not a command word (see `vellumix help`); starting the application"},
        {"a flag", {"--verison"},
         "vellumix: \"--verison\" is not a command word (see `vellumix help`); starting the application"},
        {"a word a terminal would act on", {QStringLiteral("bad\x1b[2Jword")},
         "vellumix: the first word is not a command word (see `vellumix help`); starting the application"},
        {"a link", {"vellumix://open-settings"}, {}},
        {"another program's link", {"file:///tmp/shot.png"}, {}},
        {"no word", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = ProcessRunner::runVellumix(c.arguments, withoutDisplay());
        const QStringList lines = result.err().trimmed().split(QLatin1Char('\n'));
        // The application then says why it cannot start here.
        EXPECT_TRUE(lines.last().startsWith("vellumix: cannot start: ")) << result.err().toStdString();
        // A single line is the reason for not starting, so it counts as no notice; with more lines
        // the notice must come first.
        EXPECT_EQ(lines.size() > 1 ? lines.first() : QString(), c.notice) << result.err().toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty());
    }
}

TEST(CommandLineProcessTest, UnknownWordsInTheDispatcherExit64)
{
    // Only reachable through execute(): the program entry starts the application for unknown words.
    CommandLineServices services(UserDefaults::inMemory());
    // In-memory defaults keep this test away from any settings file. An empty argument list counts
    // as an unknown word here, whereas the executable starts the application for it.
    EXPECT_EQ(VellumixCLI(services).execute({}), 64);
    // Command words are matched by case: "help" is known, "Help" is not.
    EXPECT_EQ(VellumixCLI::subcommand("Help"), nullptr);
    // Adding or removing a command means changing this count.
    EXPECT_EQ(VellumixCLI::commands().size(), 14);
}

}  // namespace
