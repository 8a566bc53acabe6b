#include "Platform/Wayland/PortalScreenGrabber.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/ScreenshotPortal.h"

#include <QMetaObject>

#include <cstring>

namespace {

PortalScreenGrabber::AwaitedShooter awaitedShooterFor(const PortalScreenGrabber::Shooter& shooter)
{
    if (!shooter)
        return [] { return ScreenshotPortal::takeLater(); };
    return [shooter]() -> QCoro::Task<QImage> { co_return shooter(); };
}

}  // namespace

PortalScreenGrabber::PortalScreenGrabber(DesktopRect desktopRect, Shooter shooter, AwaitedShooter awaitedShooter)
    : m_desktopRect(std::move(desktopRect))
    , m_shooter(shooter ? shooter : Shooter([] { return ScreenshotPortal::take(); }))
    , m_awaitedShooter(awaitedShooter ? std::move(awaitedShooter) : awaitedShooterFor(shooter))
    , m_requestScope(std::make_unique<QObject>())
{
}

PortalScreenGrabber::~PortalScreenGrabber() = default;

const QImage& PortalScreenGrabber::shot()
{
    if (m_failure)
        throw PlatformCaptureError(PlatformCaptureError::Kind(m_failure->first), m_failure->second);
    if (m_shot.isNull()) {
        try {
            keep(m_shooter());
        } catch (const PlatformCaptureError& error) {
            keepFailure(int(error.kind()), error.reason());
        }
        if (m_failure)
            throw PlatformCaptureError(PlatformCaptureError::Kind(m_failure->first), m_failure->second);
    }
    return m_shot;
}

QCoro::Task<> PortalScreenGrabber::readyToGrab()
{
    if (m_failure || !m_shot.isNull())
        co_return;
    QImage taken;
    std::optional<std::pair<int, QString>> failure;
    try {
        taken = co_await m_awaitedShooter();
    } catch (const PlatformCaptureError& error) {
        failure.emplace(int(error.kind()), error.reason());
    }
    // What a read made while this one was waited for is older: the newer answer counts.
    m_shot = QImage();
    m_failure.reset();
    if (failure)
        keepFailure(failure->first, failure->second);
    else
        keep(std::move(taken));
}

void PortalScreenGrabber::keep(QImage shot)
{
    if (shot.isNull()) {
        keepFailure(int(PlatformCaptureError::Kind::readFailed), QStringLiteral("the screenshot portal gave no image"));
        return;
    }
    m_shot = shot.format() == QImage::Format_RGB32 ? std::move(shot)
                                                    : std::move(shot).convertToFormat(QImage::Format_RGB32);
    forgetAtNextLoop();
}

void PortalScreenGrabber::keepFailure(int kind, const QString& reason)
{
    m_failure.emplace(kind, reason);
    forgetAtNextLoop();
}

void PortalScreenGrabber::forgetAtNextLoop()
{
    QMetaObject::invokeMethod(
        m_requestScope.get(),
        [this] {
            m_shot = QImage();
            m_failure.reset();
        },
        Qt::QueuedConnection);
}

// The portal's image covers the monitors' union; without monitors to go by, its own size is the screen.
QRect PortalScreenGrabber::screenRect()
{
    const QRect desktop = m_desktopRect ? m_desktopRect() : QRect();
    if (!desktop.isEmpty())
        return desktop;
    return QRect(QPoint(0, 0), shot().size());
}

QImage PortalScreenGrabber::grab(const QRect& rect)
{
    QImage image;
    grabInto(rect, image);
    return image;
}

void PortalScreenGrabber::grabInto(const QRect& rect, QImage& target)
{
    const QRect desktop = screenRect();
    const QImage& image = shot();
    if (rect.isEmpty() || !desktop.contains(rect))
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("the area %1,%2 %3x%4 is not on the screen")
                                       .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
    if (image.size() != desktop.size()) {
        // A portal that composes the monitors at another scale than their layout: the same area, resampled.
        const double sx = double(image.width()) / desktop.width();
        const double sy = double(image.height()) / desktop.height();
        const QRect source = QRectF((rect.x() - desktop.x()) * sx, (rect.y() - desktop.y()) * sy, rect.width() * sx,
                                    rect.height() * sy)
                                 .toAlignedRect()
                                 .intersected(image.rect());
        target = image.copy(source).scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (target.format() != QImage::Format_RGB32)
            target = std::move(target).convertToFormat(QImage::Format_RGB32);
        return;
    }
    // The whole picture (a full-screen capture of one monitor): shared, not copied.
    if (rect == desktop) {
        target = image;
        return;
    }
    if (target.size() != rect.size() || target.format() != QImage::Format_RGB32)
        target = QImage(rect.size(), QImage::Format_RGB32);
    const QPoint origin = rect.topLeft() - desktop.topLeft();
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(target.scanLine(y), image.constScanLine(origin.y() + y) + size_t(origin.x()) * 4,
                    size_t(rect.width()) * 4);
}

QImage PortalScreenGrabber::grabWindow(quint32, const QSize&, QString* reason)
{
    if (reason)
        *reason = QStringLiteral("a Wayland session shows no program another's window alone");
    return {};
}
