#pragma once

#include "Capture/Screen.h"

#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QProcess;
class Screens;

// One spare of our screenshot tool for the next area capture: `vellumix-screencapture -i -s -x -W -R FILE`,
// started in the background, loads its libraries, connects to the X server, readies its overlay windows and
// shared memory, and then waits for the start line (ScreenCaptureToolArguments.h). A capture handed to it skips
// the process start, the loading and the first-time allocations, which are most of the time from the shortcut
// to the overlay of a tool started then. A spare serves the monitors it was started on, is used once, and ends
// on its own, having shown nothing, when this process goes. Main thread.
class ScreenCaptureToolSpare
{
public:
    // A spare taken for one capture: told to start, its image still to come in `outputPath`.
    struct Taken
    {
        std::unique_ptr<QProcess> process;
        QString outputPath;
    };

    // `program` is the tool. The next spare starts `relaunchDelay` after a capture, so that its start does not
    // compete with the delivery of that capture. `screens` must outlive the spare.
    ScreenCaptureToolSpare(const Screens& screens, QString program,
                           std::chrono::milliseconds relaunchDelay = std::chrono::milliseconds(1500));
    ~ScreenCaptureToolSpare();
    ScreenCaptureToolSpare(const ScreenCaptureToolSpare&) = delete;
    ScreenCaptureToolSpare& operator=(const ScreenCaptureToolSpare&) = delete;

    // Starts a spare now unless one runs.
    void launch();
    // Starts one after the relaunch delay (after each capture) unless one runs by then.
    void launchLater();

    // Whether a spare runs and has said that it is ready.
    bool isReady() const;
    // The running spare's process id; 0 without one.
    qint64 processId() const;

    // The spare, told to start, when it still runs and the monitors are those it was started on; otherwise
    // nothing (a spare made for other monitors is ended). Either way there is no spare afterwards until the next
    // launch.
    std::optional<Taken> takeAndStart();

private:
    // Ends the running spare, which shows nothing, and removes its unused output.
    void end();

    const Screens& m_screens;
    QString m_program;
    std::chrono::milliseconds m_relaunchDelay;
    QTimer m_relaunch;
    std::unique_ptr<QProcess> m_process;
    QString m_outputPath;
    std::vector<Screen> m_startedFor;
    bool m_ready = false;
};
