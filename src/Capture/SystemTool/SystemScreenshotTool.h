#pragma once

#include "Capture/CaptureMode.h"
#include "Capture/SystemTool/SystemToolAreaCaptureResult.h"

#include <QCoroTask>
#include <QImage>
#include <QStringList>

#include <optional>

class QProcess;
class ScreenCaptureToolSpare;

// Interactive area and window screenshots through our screenshot tool `vellumix-screencapture`, run as a child
// process that writes the image to a path we give it: "-i -s -x -R PATH" for an area, "-i -w -x -R PATH" for a
// window, where the private "-R" asks for a RawImageFile (a tool that writes a PNG there is read as well) and,
// for an area, a line on stdout saying where it was. It exits 0 with the file on success and otherwise counts
// as cancelled. Main thread.
class SystemScreenshotTool
{
public:
    struct FileInfo
    {
        bool exists = false;
        qint64 size = -1;  // -1 when missing or unreadable
    };

    // $VELLUMIX_SCREENCAPTURE when set (tests), else the tool beside this program.
    static QString executablePath();
    // The tool beside this program, which can be kept as a spare (ScreenCaptureToolSpare); empty while
    // $VELLUMIX_SCREENCAPTURE names another, which may know nothing of spares.
    static QString spareExecutablePath();

    // Runs the tool with `arguments` plus a private temporary output path and loads the image; nothing when the
    // user cancelled. The mode and the identifier do not change the run. Throws CaptureError.
    static QCoro::Task<std::optional<QImage>> captureWithSystemTool(QStringList arguments, CaptureMode mode,
                                                                    QString captureID);
    // An area with "-i -s -x", and where it was as the tool reports it. The capture goes to the waiting spare when
    // `spare` has one that fits, else to a tool started now; either way the spare makes its next one a little
    // after the capture. The identifier does not change the run.
    static QCoro::Task<std::optional<SystemToolAreaCaptureResult>> captureAreaWithSystemTool(QString captureID,
                                                                                        ScreenCaptureToolSpare* spare = nullptr);

    // Starts the configured process and waits for its exit status. Throws the launch failure's text.
    static QCoro::Task<int> run(QProcess& process);
    // Waits for a started process to end: its exit status, -1 when it crashed.
    static QCoro::Task<int> exitStatus(QProcess& process);
    static FileInfo fileInfo(const QString& path);
};
