#pragma once

#include "Platform/ScreenGrabber.h"
#include "Platform/Wayland/ScreenCastPortalSession.h"

#include <chrono>
#include <memory>

class PipeWireScreenGrabber;
class UserDefaults;

// A stream's grabber in a Wayland session: the screen shared through the ScreenCast portal and received over
// PipeWire (PipeWireScreenGrabber). The person consents once: the portal's restore token is kept in the settings
// under restoreTokenKey and handed back at the next start. The pointer is drawn in by the compositor when asked.
// Shared as a window source, the grabber reads one window (its screenRect() is the window's size at (0, 0)) where
// the desktop offers that. Made on the thread that uses it.
class WaylandStreamGrabber : public ScreenGrabber
{
public:
    static inline const QString restoreTokenKey = QStringLiteral("screenCastRestoreToken");

    struct Options {
        // A window is chosen by the person in the desktop's own dialog each time: it is not kept.
        ScreenCastPortalSession::SourceType source = ScreenCastPortalSession::monitor;
        bool drawsPointer = false;
        std::chrono::milliseconds firstFrameTimeout {5000};
        ScreenCastPortalSession::Timeouts portalTimeouts {};
    };

    // Starts the sharing over `bus`; throws PlatformCaptureError when the portal or PipeWire refuse or fail. A
    // stored token goes when the desktop refuses, and stays when it only did not answer (PortalUnanswered).
    WaylandStreamGrabber(UserDefaults& settings, Options options, QDBusConnection bus = QDBusConnection::sessionBus());
    ~WaylandStreamGrabber() override;

    QRect screenRect() override;
    QImage grab(const QRect& rect) override;
    void grabInto(const QRect& rect, QImage& target) override;
    QImage grabWindow(quint32 windowID, const QSize& size, QString* reason) override;
    bool reportsNewPictures(std::function<void()> arrived) override;

private:
    ScreenCastPortalSession m_portal;
    std::unique_ptr<PipeWireScreenGrabber> m_grabber;
};
