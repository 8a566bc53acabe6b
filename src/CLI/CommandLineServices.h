#pragma once

#include "Platform/PlatformBackend.h"
#include "Platform/UserDefaults.h"
#include "Utilities/WorkerPools.h"

#include <QCoreApplication>

#include <memory>
#include <optional>

class HeadlessCaptureProvider;
class ScreenCaptureService;
class Screens;
class TextRecognitionManager;

// What one run of the command line works with, each part made on first use so that a command pays only for
// what it touches (`help` and `version` make nothing) and owned for the run. The run's application object lives
// here too and goes last, after every service that may hold objects of its event loop; the worker pools are
// drained (with a bound) before the services go, so work that has started is finished.
class CommandLineServices
{
public:
    // Parts given here are used as they are (tests); the others are the real ones, made when first asked for.
    explicit CommandLineServices(std::unique_ptr<UserDefaults> defaults = nullptr,
                                 std::shared_ptr<HeadlessCaptureProvider> capture = nullptr,
                                 std::unique_ptr<PlatformBackend> platform = nullptr);
    ~CommandLineServices();
    CommandLineServices(const CommandLineServices&) = delete;
    CommandLineServices& operator=(const CommandLineServices&) = delete;

    // What a command needs of Qt's application object: an event loop for its asynchronous work, or also the
    // font database for drawing text (a QGuiApplication on the offscreen platform, since the command line never
    // shows a window and talks to the display through the platform backend's own connections). Captures take
    // only the event loop: the GUI platform, its plugin and the fonts cost more than the capture itself.
    enum class ApplicationKind { eventLoop, textDrawing };
    // Makes sure an application object of at least that kind exists; call it before anything else runs.
    void ensureApplication(ApplicationKind kind = ApplicationKind::eventLoop);

    // The desktop this run captures from.
    PlatformBackend& platform();
    // The user's settings file, shared with the application.
    UserDefaults& defaults();
    // The display's monitors (none without a display).
    Screens& screens();
    ScreenCaptureService& captureService();
    // Captures through the screen capture service.
    HeadlessCaptureProvider& capture();
    TextRecognitionManager& textRecognition();
    WorkerPools& pools() { return m_pools; }

private:
    // The application object keeps a reference to its argument count for its whole life.
    int m_argc = 1;
    char m_programName[9] = "vellumix";
    char* m_argv[2] = {m_programName, nullptr};
    std::unique_ptr<QCoreApplication> m_application;

    WorkerPools m_pools;

    std::unique_ptr<PlatformBackend> m_platform;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<Screens> m_screens;
    std::shared_ptr<ScreenCaptureService> m_captureService;
    std::shared_ptr<HeadlessCaptureProvider> m_capture;
    std::unique_ptr<TextRecognitionManager> m_textRecognition;
};
