#include "Platform/Wayland/WaylandPlatformBackend.h"

#include "Platform/CursorReader.h"
#include "Platform/DisplayWatchdog.h"
#include "Platform/EmptyScreenSource.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/TextRecognitionModule.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalSyntheticPointer.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"
#include "Platform/Wayland/UnlistedWindowList.h"

WaylandPlatformBackend::WaylandPlatformBackend() = default;
WaylandPlatformBackend::~WaylandPlatformBackend() = default;

QString WaylandPlatformBackend::name() const
{
    return QStringLiteral("Wayland");
}

std::unique_ptr<ScreenSource> WaylandPlatformBackend::createScreenSource()
{
    return std::make_unique<EmptyScreenSource>();
}

ScreenGrabber& WaylandPlatformBackend::stillImageGrabber()
{
    throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                               QStringLiteral("still captures are not available in a Wayland session yet"));
}

std::unique_ptr<ScreenGrabber> WaylandPlatformBackend::openStreamGrabber()
{
    return std::make_unique<WaylandStreamGrabber>(settings(), WaylandStreamGrabber::Options {});
}

std::unique_ptr<ScreenGrabber> WaylandPlatformBackend::openStreamGrabberDrawingPointer()
{
    WaylandStreamGrabber::Options options;
    options.drawsPointer = true;
    return std::make_unique<WaylandStreamGrabber>(settings(), options);
}

std::unique_ptr<ScreenGrabber> WaylandPlatformBackend::openWindowStreamGrabber()
{
    WaylandStreamGrabber::Options options;
    options.source = ScreenCastPortalSession::window;
    return std::make_unique<WaylandStreamGrabber>(settings(), options);
}

UserDefaults& WaylandPlatformBackend::settings()
{
    std::call_once(m_settingsOpened, [this] { m_settings = UserDefaults::atFile(UserDefaults::standardFilePath()); });
    return *m_settings;
}

// The compositor draws the pointer into a stream itself where it can; there is no image of it to read apart.
std::unique_ptr<CursorReader> WaylandPlatformBackend::openCursorReader()
{
    return nullptr;
}

WindowList& WaylandPlatformBackend::windowList()
{
    if (!m_windowList)
        m_windowList = std::make_unique<UnlistedWindowList>();
    return *m_windowList;
}

SyntheticPointer& WaylandPlatformBackend::syntheticPointer()
{
    if (!m_pointer)
        m_pointer = std::make_unique<PortalSyntheticPointer>(&settings());
    return *m_pointer;
}

TextRecognitionEngines& WaylandPlatformBackend::textRecognition()
{
    if (!m_textRecognition)
        m_textRecognition = std::make_unique<TextRecognitionModule>();
    return *m_textRecognition;
}

bool WaylandPlatformBackend::screenCaptureGranted()
{
    return false;
}

// A compositor that stops answering stops every client alike; portal calls carry their own time limits instead.
std::unique_ptr<DisplayWatchdog> WaylandPlatformBackend::watchDisplay(std::chrono::milliseconds,
                                                                      std::function<void()>)
{
    return std::make_unique<DisplayWatchdog>();
}
