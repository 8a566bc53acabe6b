#include "Platform/Wayland/WaylandStreamGrabber.h"

#include "Platform/LogCategories.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PipeWireFrameConsumer.h"

WaylandStreamGrabber::WaylandStreamGrabber(UserDefaults& settings, Options options)
    : m_options(options)
    , m_portal(QDBusConnection::sessionBus(), options.portalTimeouts)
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
    } catch (const PlatformCaptureError&) {
        // A token the desktop refused (it forgot the grant, or the person revoked it) is of no further use.
        if (!request.restoreToken.isEmpty())
            settings.remove(restoreTokenKey);
        throw;
    }
    // A token is good for one start: the new one replaces it, and none leaves none.
    if (keepsConsent && m_portal.restoreToken().isEmpty())
        settings.remove(restoreTokenKey);
    else if (keepsConsent)
        settings.set(restoreTokenKey, m_portal.restoreToken());
    m_stream = m_portal.streams().front();
    // A window's stream is placed nowhere on the desktop: its pixels are its own.
    if (options.source == ScreenCastPortalSession::window)
        m_stream.position = QPoint(0, 0);
    m_frames = std::make_unique<PipeWireFrameConsumer>(m_portal.openPipeWireRemote(), m_stream.nodeId);
}

WaylandStreamGrabber::~WaylandStreamGrabber()
{
    // The PipeWire stream goes before the sharing it belongs to.
    m_frames.reset();
    m_portal.close();
}

QRect WaylandStreamGrabber::screenRect()
{
    if (!m_stream.size.isEmpty())
        return QRect(m_stream.position, m_stream.size);
    m_frames->waitForFirstFrame(m_options.firstFrameTimeout);
    return QRect(m_stream.position, m_frames->frameSize());
}

QImage WaylandStreamGrabber::grab(const QRect& rect)
{
    QImage image;
    grabInto(rect, image);
    return image;
}

void WaylandStreamGrabber::grabInto(const QRect& rect, QImage& target)
{
    if (!m_hadFrame) {
        if (!m_frames->waitForFirstFrame(m_options.firstFrameTimeout)) {
            const QString error = m_frames->error();
            throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                       error.isEmpty() ? QStringLiteral("the shared screen sent no picture within %1 s")
                                                             .arg(m_options.firstFrameTimeout.count() / 1000.0)
                                                       : error);
        }
        m_hadFrame = true;
    }
    if (const QString error = m_frames->error(); !error.isEmpty())
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, error);
    const QSize frame = m_frames->frameSize();
    const QSize logical = m_stream.size.isEmpty() ? frame : m_stream.size;
    const QRect local = rect.translated(-m_stream.position);
    if (!QRect(QPoint(0, 0), logical).contains(local))
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("the area lies outside the shared screen"));
    if (frame == logical) {
        if (!m_frames->copyLatest(local, target))
            throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                       QStringLiteral("the shared screen changed size"));
        return;
    }
    // A scaled output streams its own pixels: the area is taken from them and brought to the size asked.
    const double scaleX = double(frame.width()) / logical.width();
    const double scaleY = double(frame.height()) / logical.height();
    const QRect scaled = QRect(QPoint(int(local.x() * scaleX), int(local.y() * scaleY)),
                               QSize(std::max(1, int(local.width() * scaleX)), std::max(1, int(local.height() * scaleY))))
                             .intersected(QRect(QPoint(0, 0), frame));
    QImage pixels;
    if (!m_frames->copyLatest(scaled, pixels))
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, QStringLiteral("the shared screen changed size"));
    target = pixels.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage WaylandStreamGrabber::grabWindow(quint32, const QSize&, QString* reason)
{
    if (reason)
        *reason = QStringLiteral("single windows cannot be read from a shared screen in a Wayland session");
    return {};
}
