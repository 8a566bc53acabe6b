/*
 * Turns the process's arguments into one command run and an exit status. A single static table
 * holds each command's name, aliases, help lines and handler; lookup, the set of known words and
 * the help text are all derived from it. run() calls execute(), which parses the arguments, finds
 * the row and calls its handler through a member pointer. What handlers need from outside comes
 * from the shared services object, which this class refers to but does not own.
 */
#include "CLI/VellumixCLI.h"

#include "CLI/CLIOutput.h"
#include "CLI/CLIServerWatch.h"
#include "CLI/CommandLineServices.h"
#include "Platform/DisplayWatchdog.h"
#include "Platform/JsonWriter.h"

#include <cstdio>

VellumixCLI::VellumixCLI(CommandLineServices& services)
    : m_services(services)
{
}

PlatformBackend& VellumixCLI::platform() const
{
    return m_services.platform();
}

HeadlessCaptureProvider* VellumixCLI::capture() const
{
    // The address of an object the services hold, so it is never null and must not be deleted by
    // the caller.
    return &m_services.capture();
}

UserDefaults& VellumixCLI::defaults() const
{
    return m_services.defaults();
}

Screens& VellumixCLI::screens() const
{
    return m_services.screens();
}

const std::vector<VellumixCLI::Subcommand>& VellumixCLI::subcommands()
{
    // Built on the first call and kept until the process ends, so pointers to its rows stay valid.
    // The order here is the order in the help text. A handler takes the parsed arguments and
    // returns the exit status.
    static const std::vector<Subcommand> table{
        {QStringLiteral("annotate"), {},
         {QStringLiteral("Draw a JSON shape spec onto an image (no permission needed)"),
          QStringLiteral("--in <png> --out <png> [--shapes <file>|-]   (- = stdin)")},
         &VellumixCLI::runAnnotate},
        {QStringLiteral("capture-full"), {},
         {QStringLiteral("Capture a display"), QStringLiteral("--out <png> [--display-id ID | --display N]")},
         &VellumixCLI::runCaptureFull},
        {QStringLiteral("capture-region"), {},
         {QStringLiteral("Capture an explicit region (top-left image pixels)"),
          QStringLiteral("--rect x,y,w,h --out <png> [--display-id ID | --display N]")},
         &VellumixCLI::runCaptureRegion},
        {QStringLiteral("capture-previous-region"), {},
         {QStringLiteral("Repeat the last region captured (by the CLI or the app)"), QStringLiteral("--out <png>")},
         &VellumixCLI::runCapturePreviousRegion},
        {QStringLiteral("capture-window"), {},
         {QStringLiteral("Capture one app window (no picker)"),
          QStringLiteral("--app <name> --out <png> [--window <title substring>]")},
         &VellumixCLI::runCaptureWindow},
        {QStringLiteral("list-targets"), {},
         {QStringLiteral("Enumerate on-screen windows + displays as JSON")},
         &VellumixCLI::runListTargets},
        {QStringLiteral("capture-scrolling"), {},
         {QStringLiteral("Auto-scroll a region and stitch a tall image"),
          QStringLiteral("--rect x,y,w,h --out <png> [--display-id ID | --display N]"),
          QStringLiteral("[--max-seconds N] [--idle-seconds N] [--no-auto-scroll]")},
         &VellumixCLI::runCaptureScrolling},
        {QStringLiteral("capture-text"), {},
         {QStringLiteral("Extract text (OCR, on-device) from a region, window, or image file"),
          QStringLiteral("--in <png> | --rect x,y,w,h [--display-id ID | --display N] | --app <name> [--window <t>]"),
          QStringLiteral("[--no-linebreaks] [--out <png>]")},
         &VellumixCLI::runCaptureText},
        {QStringLiteral("doctor"), {},
         {QStringLiteral("Check that this session can capture (X11 display, XTEST input)")},
         &VellumixCLI::runDoctor},
        {QStringLiteral("version"), {QStringLiteral("--version")}, {QStringLiteral("Print the version")},
         &VellumixCLI::runVersion},
        {QStringLiteral("help"), {QStringLiteral("--help"), QStringLiteral("-h")}, {QStringLiteral("Show this help")},
         &VellumixCLI::runHelp},
    };
    return table;
}

const QSet<QString>& VellumixCLI::commands()
{
    // Collected once from the table: names and aliases alike, so "version" and "--version" are
    // both in the set.
    static const QSet<QString> words = [] {
        QSet<QString> result;
        for (const Subcommand& row : subcommands()) {
            result.insert(row.name);
            for (const QString& alias : row.aliases)
                result.insert(alias);
        }
        return result;
    }();
    return words;
}

const VellumixCLI::Subcommand* VellumixCLI::subcommand(const QString& name)
{
    // Compares whole words with case, so "Help" or "capture" finds no row; an unknown word gives
    // null, which the caller has to check.
    for (const Subcommand& row : subcommands()) {
        if (row.name == name || row.aliases.contains(name))
            return &row;
    }
    return nullptr;
}

std::optional<QString> VellumixCLI::ignoredFlagsWarning(const CLIArguments& arguments)
{
    const QStringList ignored = arguments.ignoredFlags();
    if (ignored.isEmpty())
        return std::nullopt;
    // The names come without dashes, so they are put back for the message: foo and bar give
    // {"warning":"ignored flags: --foo, --bar"}.
    QStringList dashed;
    for (const QString& name : ignored)
        dashed.append(QStringLiteral("--") + name);
    const QString message = QStringLiteral("ignored flags: ") + dashed.join(QStringLiteral(", "));
    return QString::fromUtf8(JsonWriter::compact(QVariantMap{{QStringLiteral("warning"), message}}));
}

int VellumixCLI::execute(const QStringList& arguments)
{
    const CLIArguments parsed(arguments);
    const Subcommand* row = subcommand(parsed.command);
    // An unknown command gets the error and then the full help; status 64 sets it apart from the 1
    // of a command that threw.
    if (!row) {
        CLIOutput::fail(QStringLiteral("unknown command \"%1\"").arg(parsed.command));
        CLIOutput::printLine(usageText(subcommands()));
        return 64;
    }
    int status = 0;
    // Held in a local until execute() returns, so the watch covers the whole handler. It is given
    // the row's name and not the word typed, so "--version" arrives as "version".
    const std::unique_ptr<DisplayWatchdog> serverWatch = CLIServerWatch::forCommand(platform(), row->name, parsed);
    try {
        // Handlers report failure by throwing, and this is where it becomes an error message and
        // status 1. A status they return themselves, such as doctor's 1, passes through unchanged.
        status = (this->*row->run)(parsed);
    } catch (const std::exception& error) {
        CLIOutput::fail(CLIOutput::describe(error));
        return 1;
    }
    // Reached only when the handler returned, whatever its status; a command that threw reports
    // its error alone. The line goes to standard error, so the result on standard output stays
    // parseable.
    if (const std::optional<QString> warning = ignoredFlagsWarning(parsed))
        CLIOutput::writeStandardError(warning->toUtf8() + '\n');
    return status;
}

int VellumixCLI::runHelp(const CLIArguments&)
{
    CLIOutput::printLine(usageText(subcommands()));
    return 0;
}

int VellumixCLI::run(const QStringList& arguments)
{
    // Handlers write through buffered stdio, so the flush comes after the command and before the
    // status is handed back; callers of execute() get no such flush.
    const int status = execute(arguments);
    std::fflush(stdout);
    return status;
}

void VellumixCLI::ensureApplication(CommandLineServices::ApplicationKind kind)
{
    m_services.ensureApplication(kind);
}
