#include "Platform/Wayland/WaylandStreamGrabber.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PipeWireFrameConsumer.h"
#include "Platform/Wayland/PipeWireScreenGrabber.h"
#include "Platform/Wayland/PortalUnanswered.h"

WaylandStreamGrabber::WaylandStreamGrabber(UserDefaults& settings, Options options, QDBusConnection bus)
    : m_portal(std::move(bus), options.portalTimeouts)
{
    const bool keepsConsent = options.source == ScreenCastPortalSession::monitor;
    ScreenCastPortalSession::Request request;
    request.source = options.source;
    request.cursor = options.drawsPointer ? ScreenCastPortalSession::embedded : ScreenCastPortalSession::hidden;
    request.persists = keepsConsent;
    if (keepsConsent)
        request.restoreToken = settings.stringForKey(restoreTokenKey);
    try {
        m_portal.start(request);
    } catch (const PortalUnanswered&) {
        // The desktop said nothing: the grant may well be good, and is kept for the next start.
        throw;
    } catch (const PlatformCaptureError&) {
        // A token the desktop refused (it forgot the grant, or the person revoked it) is of no further use.
        if (!request.restoreToken.isEmpty())
            settings.remove(restoreTokenKey);
        throw;
    }
    // What the portal handed back names the grant from now on (the same token for a restored grant), and none
    // leaves none.
    if (keepsConsent && m_portal.restoreToken().isEmpty())
        settings.remove(restoreTokenKey);
    else if (keepsConsent)
        settings.set(restoreTokenKey, m_portal.restoreToken());
    ScreenCastPortalSession::Stream stream = m_portal.streams().front();
    // A window's stream is placed nowhere on the desktop: its pixels are its own.
    if (options.source == ScreenCastPortalSession::window)
        stream.position = QPoint(0, 0);
    m_grabber = std::make_unique<PipeWireScreenGrabber>(
        std::make_unique<PipeWireFrameConsumer>(m_portal.openPipeWireRemote(), stream.nodeId),
        QRect(stream.position, stream.size), options.firstFrameTimeout);
}

WaylandStreamGrabber::~WaylandStreamGrabber()
{
    // The PipeWire stream goes before the sharing it belongs to.
    m_grabber.reset();
    m_portal.close();
}

QRect WaylandStreamGrabber::screenRect()
{
    return m_grabber->screenRect();
}

QImage WaylandStreamGrabber::grab(const QRect& rect)
{
    return m_grabber->grab(rect);
}

void WaylandStreamGrabber::grabInto(const QRect& rect, QImage& target)
{
    m_grabber->grabInto(rect, target);
}

QImage WaylandStreamGrabber::grabWindow(quint32 windowID, const QSize& size, QString* reason)
{
    return m_grabber->grabWindow(windowID, size, reason);
}

bool WaylandStreamGrabber::reportsNewPictures(std::function<void()> arrived)
{
    return m_grabber->reportsNewPictures(std::move(arrived));
}
