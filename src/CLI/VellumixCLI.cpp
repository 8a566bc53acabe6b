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

HeadlessCaptureProviding* VellumixCLI::capture() const
{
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
    static const std::vector<Subcommand> table{
        {QStringLiteral("annotate"), {},
         {QStringLiteral("Draw a JSON shape spec onto an image (no permission needed)"),
          QStringLiteral("--in <png> --out <png> [--shapes <file>|-]   (- = stdin)")},
         [](VellumixCLI& cli, const CLIArguments& a) { return cli.runAnnotate(a); }},
        {QStringLiteral("capture-full"), {},
         {QStringLiteral("Capture a display"), QStringLiteral("--out <png> [--display-id ID | --display N]")},
         [](VellumixCLI& cli, const CLIArguments& a) { return cli.runCaptureFull(a); }},
        {QStringLiteral("capture-region"), {},
         {QStringLiteral("Capture an explicit region (top-left image pixels)"),
          QStringLiteral("--rect x,y,w,h --out <png> [--display-id ID | --display N]")},
         [](VellumixCLI& cli, const CLIArguments& a) { return cli.runCaptureRegion(a); }},
        {QStringLiteral("capture-previous-region"), {},
         {QStringLiteral("Repeat the last region captured (by the CLI or the app)"), QStringLiteral("--out <png>")},
         [](VellumixCLI& cli, const CLIArguments& a) { return cli.runCapturePreviousRegion(a); }},
        {QStringLiteral("capture-window"), {},
         {QStringLiteral("Capture one app window (no picker)"),
          QStringLiteral("--app <name> --out <png> [--window <title substring>]")},
         [](VellumixCLI& cli, const CLIArguments& a) { return cli.runCaptureWindow(a); }},
        {QStringLiteral("list-targets"), {},
         {QStringLiteral("Enumerate on-screen windows + displays as JSON")},
         [](VellumixCLI& cli, const CLIArguments& a) { return cli.runListTargets(a); }},
        {QStringLiteral("capture-scrolling"), {},
         {QStringLiteral("Auto-scroll a region and stitch a tall image"),
          QStringLiteral("--rect x,y,w,h --out <png> [--display-id ID | --display N]"),
          QStringLiteral("[--max-seconds N] [--idle-seconds N] [--no-auto-scroll]")},
         [](VellumixCLI& cli, const CLIArguments& a) { return cli.runCaptureScrolling(a); }},
        {QStringLiteral("capture-text"), {},
         {QStringLiteral("Extract text (OCR, on-device) from a region, window, or image file"),
          QStringLiteral("--in <png> | --rect x,y,w,h [--display-id ID | --display N] | --app <name> [--window <t>]"),
          QStringLiteral("[--no-linebreaks] [--out <png>]")},
         [](VellumixCLI& cli, const CLIArguments& a) { return cli.runCaptureText(a); }},
        {QStringLiteral("doctor"), {},
         {QStringLiteral("Check that this session can capture (X11 display, XTEST input)")},
         [](VellumixCLI& cli, const CLIArguments&) { return cli.runDoctor(); }},
        {QStringLiteral("version"), {QStringLiteral("--version")}, {QStringLiteral("Print the version")},
         [](VellumixCLI&, const CLIArguments&) { return runVersion(); }},
        {QStringLiteral("help"), {QStringLiteral("--help"), QStringLiteral("-h")}, {QStringLiteral("Show this help")},
         [](VellumixCLI&, const CLIArguments&) { return runHelp(subcommands()); }},
    };
    return table;
}

const QSet<QString>& VellumixCLI::commands()
{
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
    if (!row) {
        CLIOutput::fail(QStringLiteral("unknown command \"%1\"").arg(parsed.command));
        CLIOutput::printLine(usageText(subcommands()));
        return 64;
    }
    int status = 0;
    const std::unique_ptr<DisplayWatchdog> serverWatch = CLIServerWatch::forCommand(platform(), row->name, parsed);
    try {
        status = row->run(*this, parsed);
    } catch (const std::exception& error) {
        CLIOutput::fail(CLIOutput::describe(error));
        return 1;
    }
    if (const std::optional<QString> warning = ignoredFlagsWarning(parsed))
        CLIOutput::writeStandardError(warning->toUtf8() + '\n');
    return status;
}

int VellumixCLI::run(const QStringList& arguments)
{
    const int status = execute(arguments);
    std::fflush(stdout);
    return status;
}

void VellumixCLI::ensureApplication(CommandLineServices::ApplicationKind kind)
{
    m_services.ensureApplication(kind);
}
