#pragma once

#include "CLI/CLIArguments.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HeadlessCaptureProviding;
class UserDefaults;

// The agent command line: one command per process, JSON on stdout, errors and warnings as JSON on stderr.
class VellumixCLI
{
public:
    using Handler = std::function<int(VellumixCLI&, const CLIArguments&)>;

    struct Subcommand
    {
        QString name;
        QStringList aliases;
        QStringList usageLines;
        Handler run;
    };

    VellumixCLI(std::shared_ptr<HeadlessCaptureProviding> capture, UserDefaults& defaults);

    // Runs the command and ends the process with its status; never returns.
    [[noreturn]] void run(const QStringList& arguments);
    // Runs the command and returns its status (what run() passes to exit()).
    int execute(const QStringList& arguments);

    static const std::vector<Subcommand>& subcommands();
    static const QSet<QString>& commands();
    static const Subcommand* subcommand(const QString& name);
    static std::optional<QString> ignoredFlagsWarning(const CLIArguments& arguments);

    static QString usageText();
    static QString versionString();

    // What doctor found out, printed by doctorReport().
    struct DoctorFindings
    {
        bool screenCaptureGranted = false;
        bool accessibilityTrusted = false;
        QString bundleIdentifier;
        QString binary;
        QString signing;
    };
    static QString doctorReport(const DoctorFindings& findings);
    static QString signingDescription();

    // Makes sure the shared QGuiApplication exists (offscreen platform); its event loop is never run.
    static void ensureApplication();

    HeadlessCaptureProviding* capture() const { return m_capture.get(); }
    UserDefaults& defaults() const { return m_defaults; }

    // Command handlers, each in its own file under CLI/Commands/.
    static int runAnnotate(const CLIArguments& arguments);
    int runCaptureFull(const CLIArguments& arguments);
    int runCaptureRegion(const CLIArguments& arguments);
    int runCapturePreviousRegion(const CLIArguments& arguments);
    int runCaptureWindow(const CLIArguments& arguments);
    int runListTargets(const CLIArguments& arguments);
    int runCaptureScrolling(const CLIArguments& arguments);
    int runCaptureText(const CLIArguments& arguments);
    static int runDoctor();
    static int runVersion();
    static int runHelp();

private:
    std::shared_ptr<HeadlessCaptureProviding> m_capture;
    UserDefaults& m_defaults;
};
