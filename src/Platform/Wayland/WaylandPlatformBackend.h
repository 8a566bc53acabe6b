#pragma once

#include "Platform/PlatformBackend.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"

#include <atomic>
#include <memory>
#include <mutex>

class PortalScreenshotGrabber;
class TextRecognitionModule;
class UnlistedWindowList;
class SyntheticPointer;
class UserDefaults;

// A Wayland desktop: the compositor shows other programs' pixels and windows only through the desktop portals
// (xdg-desktop-portal over D-Bus) and PipeWire streams. What no portal offers fails with a reason a person can read.
class WaylandPlatformBackend : public PlatformBackend
{
public:
    WaylandPlatformBackend();
    ~WaylandPlatformBackend() override;

    QString name() const override;
    std::unique_ptr<ScreenSource> createScreenSource() override;
    ScreenGrabber& stillImageGrabber() override;
    std::unique_ptr<ScreenGrabber> openStreamGrabber() override;
    std::unique_ptr<ScreenGrabber> openStreamGrabberDrawingPointer() override;
    // A grabber of the one window the person picks in the desktop's own screen-sharing dialog, where the portal
    // offers windows as a source; throws PlatformCaptureError (noSource) with a plain reason where it does not.
    std::unique_ptr<ScreenGrabber> openWindowStreamGrabber();
    std::unique_ptr<CursorReader> openCursorReader() override;
    WindowList& windowList() override;
    SyntheticPointer& syntheticPointer() override;
    TextRecognitionEngines& textRecognition() override;
    bool screenCaptureGranted() override;
    bool screenRecordingGranted() override;
    std::optional<QString> screenCaptureUnavailableReason() override;
    std::optional<QString> screenRecordingUnavailableReason() override;
    std::unique_ptr<DisplayWatchdog> watchDisplay(std::chrono::milliseconds timeout,
                                                  std::function<void()> onUnresponsive) override;
    bool placesOwnWindows() const override;
    bool hidesWhatLiesUnderFullScreenWindows() const override;
    bool stillCapturesAskTheDesktop() const override { return true; }
    std::unique_ptr<GlobalKeyGrabber> createGlobalKeyGrabber() override;
    bool listsWindows() const override;
    PlatformDiagnostics diagnostics() override;

private:
    std::unique_ptr<PortalScreenshotGrabber> m_stillGrabber;
    bool m_screenshotPortalFound = false;
    std::unique_ptr<UnlistedWindowList> m_windowList;
    std::unique_ptr<SyntheticPointer> m_pointer;
    // The portals' restore tokens live in the user's settings; opened on first use, from any thread.
    UserDefaults& settings();
    // Empty when a share started and streamed; else why not.
    QString shareTrial();
    std::unique_ptr<ScreenGrabber> openSharedScreen(WaylandStreamGrabber::Options options);
    // Set on a stream's thread, read on the main one.
    std::atomic<bool> m_sharingRefused{false};
    std::once_flag m_settingsOpened;
    std::unique_ptr<UserDefaults> m_settings;
    std::unique_ptr<TextRecognitionModule> m_textRecognition;
};
