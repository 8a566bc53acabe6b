/*
 * Makes the parts of a run on demand, with each accessor first asking for the parts its own
 * depends on. Asking for the capture provider thus brings up the capture service, the platform,
 * the screens and an application object, unless a provider was passed in. Teardown follows the
 * same dependencies backwards.
 */
#include "CLI/CommandLineServices.h"

#include "Capture/HeadlessCaptureProvider.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "OCR/TextRecognitionManager.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Platform/UserDefaults.h"

#include <QGuiApplication>

CommandLineServices::CommandLineServices(std::unique_ptr<UserDefaults> defaults,
                                         std::shared_ptr<HeadlessCaptureProvider> capture,
                                         std::unique_ptr<PlatformBackend> platform)
    : m_platform(std::move(platform))
    , m_defaults(std::move(defaults))
    , m_capture(std::move(capture))
{
}

// The application object is not reset here: it is declared before the services, so member
// destruction reaches it after this body has run.
CommandLineServices::~CommandLineServices()
{
    // In the reverse order of use, each before what it uses; the application goes after all of them.
    m_pools.drain();
    m_textRecognition.reset();
    m_capture.reset();
    m_captureService.reset();
    m_screens.reset();
    m_defaults.reset();
    m_platform.reset();
}

// The first kind made stays for the run, and later calls return at once. A command that draws text
// must therefore ask for textDrawing before screens() or a capture creates the plain event loop.
void CommandLineServices::ensureApplication(ApplicationKind kind)
{
    if (m_application || QCoreApplication::instance())
        return;
    if (kind == ApplicationKind::textDrawing) {
        // Qt chooses its platform plugin while the application is constructed, so the variable has
        // to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
    } else {
        m_application = std::make_unique<QCoreApplication>(m_argc, m_argv);
    }
}

PlatformBackend& CommandLineServices::platform()
{
    if (!m_platform)
        m_platform = PlatformBackend::create();
    return *m_platform;
}

UserDefaults& CommandLineServices::defaults()
{
    if (!m_defaults)
        m_defaults = UserDefaults::atFile(UserDefaults::standardFilePath());
    return *m_defaults;
}

Screens& CommandLineServices::screens()
{
    if (!m_screens) {
        // The screen source listens on the application's event loop.
        ensureApplication();
        m_screens = std::make_unique<Screens>(platform().createScreenSource());
    }
    return *m_screens;
}

ScreenCaptureService& CommandLineServices::captureService()
{
    if (!m_captureService)
        m_captureService = std::make_shared<ScreenCaptureService>(platform(), screens());
    return *m_captureService;
}

HeadlessCaptureProvider& CommandLineServices::capture()
{
    if (!m_capture) {
        // Called for its side effect of filling m_captureService; without it the provider would be
        // built with a null pointer.
        captureService();
        m_capture = std::make_shared<HeadlessCaptureProvider>(m_captureService);
    }
    return *m_capture;
}

TextRecognitionManager& CommandLineServices::textRecognition()
{
    if (!m_textRecognition)
        m_textRecognition = std::make_unique<TextRecognitionManager>(platform().textRecognition(), m_pools);
    return *m_textRecognition;
}
