#pragma once

#include "CLI/CLIArguments.h"
#include "CLI/CommandLineServices.h"
#include "Capture/CaptureSelection.h"
#include "Platform/PlatformDiagnostics.h"
#include "Storage/ImageFormat.h"

#include <QCoroTask>
#include <QImage>
#include <QSize>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HeadlessCaptureProvider;
class PlatformBackend;
class Screens;
class UserDefaults;

// The agent command line: one command per process, JSON on stdout, errors and warnings as JSON on stderr.
class VellumixCLI
{
public:
    // The member that runs a command; it returns the process's exit status.
    using Handler = int (VellumixCLI::*)(const CLIArguments&);

    struct Subcommand
    {
        QString name;
        QStringList aliases;
        QStringList usageLines;
        Handler run;
    };

    // `services` outlives the command line.
    explicit VellumixCLI(CommandLineServices& services);

    // Runs the command, flushes its output and returns the process's exit status.
    int run(const QStringList& arguments);
    // Runs the command and returns its status.
    int execute(const QStringList& arguments);

    static const std::vector<Subcommand>& subcommands();
    static const QSet<QString>& commands();
    static const Subcommand* subcommand(const QString& name);
    static std::optional<QString> ignoredFlagsWarning(const CLIArguments& arguments);

    // The help text listing `commands`, as `help` prints it.
    static QString usageText(const std::vector<Subcommand>& commands);
    static QString versionString();

    // What doctor found out, printed by doctorReport().
    struct DoctorFindings
    {
        bool screenCaptureGranted = false;   // the display can be read (X11, or the Wayland screenshot portal)
        bool syntheticInputAvailable = false;  // auto-scroll can post wheel clicks (XTEST, or a portal)
        QString applicationIdentifier;
        QString binary;
        PlatformDiagnostics platform;  // the session, its desktop portals, what each feature goes through
    };
    static QString doctorReport(const DoctorFindings& findings);
    // Whether the screen can be captured, and, where that goes through the desktop portals, recorded: doctor's
    // status is 0 then, else 1.
    static bool doctorFindsEverythingWorking(const DoctorFindings& findings);

    // The --out flag of an image-writing command: the text as typed (reported in the result) and the path to
    // write, checked against the sandbox root. Throws when --out is missing or outside the sandbox.
    struct OutputTarget
    {
        QString text;
        QString path;
    };
    static OutputTarget outputTarget(const CLIArguments& arguments);
    // JPEG at quality 0.9 when the --out text ends in ".jpg" or ".jpeg" (any case); PNG otherwise.
    static ImageFormat imageFormat(const QString& outText);
    // --rect (top-left pixels) on the display named by --display-id / --display (index 0 by default), as a
    // selection in global points, left where it was given. Throws the command line's errors.
    CaptureSelection regionTarget(const CLIArguments& arguments);
    // Awaits `capture`, then writes its image to `path` and returns the image's size; failures are thrown as
    // they are.
    static QCoro::Task<QSize> writtenCapture(QString path, ImageFormat format,
                                             std::function<QCoro::Task<QImage>()> capture);
    // Runs writtenCapture on the main thread and returns the size written. The command line's own errors are
    // thrown as they are, every other failure as "capture failed: ...".
    QSize runWrittenCapture(const OutputTarget& output, std::function<QCoro::Task<QImage>()> capture);
    // The same for a capture of the whole of one screen, `whole` in root pixels: where the desktop handed over its
    // own PNG file of exactly that (a portal's screenshot) and PNG is asked for, the file is written as it came,
    // neither decoded nor encoded again; otherwise `capture`'s image, from that same screenshot.
    QSize runWrittenWholePicture(const OutputTarget& output, QRect whole, std::function<QCoro::Task<QImage>()> capture);
    QCoro::Task<QSize> writtenWholePicture(QString path, ImageFormat format, QRect whole,
                                           std::function<QCoro::Task<QImage>()> capture);
    // Awaits `capture` on the main thread, its failures thrown as runWrittenCapture throws them.
    QImage runCapture(const std::function<QCoro::Task<QImage>()>& capture);
    // Stores the region as the last capture selection when remembering is on; always syncs the defaults.
    void rememberLastRegion(const CaptureSelection& region);

    // Makes sure the run's application object exists (see CommandLineServices::ensureApplication).
    void ensureApplication(CommandLineServices::ApplicationKind kind = CommandLineServices::ApplicationKind::eventLoop);

    PlatformBackend& platform() const;
    HeadlessCaptureProvider* capture() const;
    UserDefaults& defaults() const;
    Screens& screens() const;
    CommandLineServices& services() const { return m_services; }

    // Command handlers, each in its own file under CLI/Commands/.
    int runAnnotate(const CLIArguments& arguments);
    int runCaptureFull(const CLIArguments& arguments);
    int runCaptureRegion(const CLIArguments& arguments);
    int runCapturePreviousRegion(const CLIArguments& arguments);
    int runCaptureWindow(const CLIArguments& arguments);
    int runListTargets(const CLIArguments& arguments);
    int runCaptureScrolling(const CLIArguments& arguments);
    int runCaptureText(const CLIArguments& arguments);
    int runDoctor(const CLIArguments& arguments);
    int runVersion(const CLIArguments& arguments);
    // Prints usageText() of the whole command table.
    int runHelp(const CLIArguments& arguments);

private:
    CommandLineServices& m_services;
};
