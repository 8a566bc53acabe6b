/*
 * Takes a shot of the whole desktop, holds it as file bytes or as a decoded picture, and cuts the
 * wanted areas out of it. The constructor settles two ways of taking it, one that blocks and one
 * that is awaited, and both deliver through keep() or keepFailure(), which also queue the dropping
 * of what they stored. Reads of pixels go through shot(), which takes or decodes only what is not
 * yet held. The shot, its file and the failure are shared state, so what one call leaves there
 * decides what the next one does.
 */
#include "Platform/Wayland/PortalScreenshotGrabber.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/PortalScreenshotFile.h"
#include "Platform/Wayland/PortalScreenshot.h"

#include <optional>

#include <QMetaObject>

#include <cstring>

namespace {

using Taken = PortalScreenshotGrabber::Taken;

// The shooter comes by value, so the coroutine frame has its own copy while it is suspended.
QCoro::Task<Taken> takenLater(PortalScreenshotGrabber::AwaitedShooter shooter)
{
    QImage image = co_await shooter();
    co_return Taken{std::move(image), {}};
}

QCoro::Task<Taken> fileTakenLater()
{
    QByteArray file = co_await PortalScreenshot::takeFileLater();
    co_return Taken{{}, std::move(file)};
}

// Wraps a shot that already exists, so that a blocking shooter fits where a task is expected. The
// shooter has run before this is called, so its exception leaves the call that makes the task and
// not the co_await; readyToGrab() has both inside its try.
QCoro::Task<Taken> takenAtOnce(Taken taken)
{
    co_return taken;
}

std::function<Taken()> takeWith(PortalScreenshotGrabber::Shooter shooter)
{
    if (!shooter)
        return [] { return Taken{{}, PortalScreenshot::takeFile()}; };
    return [shooter] { return Taken{shooter(), {}}; };
}

// An awaited shooter wins over a plain one, and the portal is used when neither is given. With an
// awaited shooter alone, takeWith() still gets an empty shooter, so a read without readyToGrab()
// asks the portal.
std::function<QCoro::Task<Taken>()> takeLaterWith(PortalScreenshotGrabber::Shooter shooter,
                                                  PortalScreenshotGrabber::AwaitedShooter awaitedShooter)
{
    if (awaitedShooter)
        return [awaitedShooter] { return takenLater(awaitedShooter); };
    if (shooter)
        return [shooter] { return takenAtOnce(Taken{shooter(), {}}); };
    return [] { return fileTakenLater(); };
}

// The size of a plain 8-bit RGB PNG (PortalScreenshotFile::plainRgbPngSize): a picture written as we would write it.
std::optional<QSize> plainPictureSize(const QByteArray& file)
{
    // The view copies nothing and is valid only as long as `file` is.
    const std::optional<PortalScreenshotFile::Size> size =
        PortalScreenshotFile::plainRgbPngSize(std::string_view(file.constData(), size_t(file.size())));
    return size ? std::optional(QSize(size->width, size->height)) : std::nullopt;
}

}  // namespace

PortalScreenshotGrabber::PortalScreenshotGrabber(DesktopRect desktopRect, Shooter shooter, AwaitedShooter awaitedShooter)
    : m_desktopRect(std::move(desktopRect))
    , m_take(takeWith(shooter))
    , m_takeLater(takeLaterWith(shooter, std::move(awaitedShooter)))
    , m_requestScope(std::make_unique<QObject>())
{
}

PortalScreenshotGrabber::~PortalScreenshotGrabber() = default;

// Returns a reference to the member, which becomes a null image when the queued drop runs: copy
// the QImage to use it after returning to the event loop.
const QImage& PortalScreenshotGrabber::shot()
{
    if (m_failure)
        throw PlatformCaptureError(PlatformCaptureError::Kind(m_failure->first), m_failure->second);
    if (m_shot.isNull()) {
        try {
            // A file left by readyToGrab() is used instead of taking another shot. keep() may
            // itself store just a file, which the next step then decodes.
            if (m_shotFile.isEmpty())
                keep(m_take());
            // The file is passed along with its picture: keep() then takes the picture, and
            // m_shotFile stays filled for encodedPicture().
            if (m_shot.isNull() && !m_shotFile.isEmpty())
                keep(Taken{PortalScreenshot::decoded(m_shotFile), m_shotFile});
        } catch (const PlatformCaptureError& error) {
            keepFailure(int(error.kind()), error.reason());
        }
        // Checked outside the catch because keep() records a null image as a failure without
        // throwing.
        if (m_failure)
            throw PlatformCaptureError(PlatformCaptureError::Kind(m_failure->first), m_failure->second);
    }
    return m_shot;
}

// True means that a shot is held, not that it can be read: a file is not decoded here, so a
// damaged one fails later in shot().
QCoro::Task<bool> PortalScreenshotGrabber::readyToGrab()
{
    if (m_failure || !m_shot.isNull() || !m_shotFile.isEmpty())
        co_return !m_failure;
    Taken taken;
    // Held locally, since m_failure is reset after the wait and would lose it.
    std::optional<std::pair<int, QString>> failure;
    try {
        taken = co_await m_takeLater();
    } catch (const PlatformCaptureError& error) {
        failure.emplace(int(error.kind()), error.reason());
    }
    // What a read made while this one was waited for is older: the newer answer counts.
    m_shot = QImage();
    m_shotFile.clear();
    m_failure.reset();
    if (failure)
        keepFailure(failure->first, failure->second);
    else
        keep(std::move(taken));
    co_return !m_failure;
}

void PortalScreenshotGrabber::keep(Taken taken)
{
    // Only a file that comes without a picture is kept undecoded.
    if (!taken.file.isEmpty() && taken.image.isNull()) {
        m_shotFile = std::move(taken.file);
        forgetAtNextLoop();
        return;
    }
    QImage shot = std::move(taken.image);
    if (shot.isNull()) {
        keepFailure(int(PlatformCaptureError::Kind::readFailed), QStringLiteral("the screenshot portal gave no image"));
        return;
    }
    // grabInto() copies four bytes per pixel, so the held picture must have this format.
    m_shot = shot.format() == QImage::Format_RGB32 ? std::move(shot)
                                                    : std::move(shot).convertToFormat(QImage::Format_RGB32);
    forgetAtNextLoop();
}

void PortalScreenshotGrabber::keepFailure(int kind, const QString& reason)
{
    m_failure.emplace(kind, reason);
    forgetAtNextLoop();
}

// Queued even when called on the same thread, so the reads that follow in the current event still
// find the shot. Several calls may be pending; the later ones clear what is already empty.
void PortalScreenshotGrabber::forgetAtNextLoop()
{
    QMetaObject::invokeMethod(
        m_requestScope.get(),
        [this] {
            m_shot = QImage();
            m_shotFile.clear();
            m_failure.reset();
        },
        Qt::QueuedConnection);
}

// The portal's image covers the monitors' union; without monitors to go by, its own size is the screen.
QRect PortalScreenshotGrabber::screenRect()
{
    const QRect desktop = m_desktopRect ? m_desktopRect() : QRect();
    if (!desktop.isEmpty())
        return desktop;
    // The size comes from the PNG's own data, so asking for the screen does not force a decode.
    // Any other kind of file is decoded by shot() below, which may throw.
    if (m_shot.isNull() && !m_failure && !m_shotFile.isEmpty()) {
        if (const std::optional<QSize> size = plainPictureSize(m_shotFile))
            return QRect(QPoint(0, 0), *size);
    }
    return QRect(QPoint(0, 0), shot().size());
}

QImage PortalScreenshotGrabber::grab(const QRect& rect)
{
    QImage image;
    grabInto(rect, image);
    return image;
}

void PortalScreenshotGrabber::grabInto(const QRect& rect, QImage& target)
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
        // With a 1920x1080 layout and a 2880x1620 picture both factors are 1.5: x 101 and width
        // 101 span 151.5 to 303, which widens to 151 to 303, so partly covered pixels count. The
        // intersection keeps that widening inside the picture.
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
    // A target that already fits keeps its buffer, which spares an allocation when areas of one
    // size are grabbed repeatedly.
    if (target.size() != rect.size() || target.format() != QImage::Format_RGB32)
        target = QImage(rect.size(), QImage::Format_RGB32);
    // The desktop may start at negative coordinates: with its left edge at -1920 and its top at 0,
    // an area at -1820,40 starts at pixel 100,40 of the picture, 400 bytes into row 40.
    const QPoint origin = rect.topLeft() - desktop.topLeft();
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(target.scanLine(y), image.constScanLine(origin.y() + y) + size_t(origin.x()) * 4,
                    size_t(rect.width()) * 4);
}

QImage PortalScreenshotGrabber::grabWindow(quint32, const QSize&, QString* reason)
{
    if (reason)
        *reason = QStringLiteral("a Wayland session shows no program another's window alone");
    return {};
}

// The whole picture, where the portal wrote it as we would (8-bit RGB PNG) and nothing has to be cut from or scaled
// in it: the file as it came.
std::optional<QByteArray> PortalScreenshotGrabber::encodedPicture(const QRect& rect)
{
    // Takes no shot of its own: without a held file the answer is nothing, and the caller has to
    // grab pixels.
    if (m_failure || m_shotFile.isEmpty())
        return std::nullopt;
    const std::optional<QSize> size = plainPictureSize(m_shotFile);
    // The size is compared too, because a portal that composes at another scale writes a file that
    // does not match the layout.
    if (!size || rect != screenRect() || rect.size() != *size)
        return std::nullopt;
    return m_shotFile;
}
