/*
 * Answers requests for areas of the screen from a single portal picture, which is taken when first
 * needed and forgotten on a later pass of the event loop. The picture is held as the encoded file,
 * as a decoded image or as both, and a failure is held the same way, so reads made in one go agree
 * and do not ask the portal again. readyToGrab() fetches it without blocking and leaves a file
 * undecoded; shot() fetches it if need be and decodes it. The grab methods work on the decoded
 * image, while encodedPicture() hands on the file itself.
 */
#include "Platform/Wayland/PortalScreenGrabber.h"

#include "Platform/Imaging/PngDecoder.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/ScreenshotPortal.h"

#include <optional>

#include <QMetaObject>

#include <cstring>

namespace {

using Taken = PortalScreenGrabber::Taken;

// The shooter is taken by value so that the coroutine's frame owns it while the picture is
// awaited.
QCoro::Task<Taken> takenLater(PortalScreenGrabber::AwaitedShooter shooter)
{
    QImage image = co_await shooter();
    co_return Taken{std::move(image), {}};
}

QCoro::Task<Taken> fileTakenLater()
{
    QByteArray file = co_await ScreenshotPortal::takeFileLater();
    co_return Taken{{}, std::move(file)};
}

QCoro::Task<Taken> takenAtOnce(Taken taken)
{
    co_return taken;
}

// A shooter supplies an image, the portal supplies a file; the other half of Taken stays empty,
// and keep() tells them apart by that.
std::function<Taken()> takeWith(PortalScreenGrabber::Shooter shooter)
{
    if (!shooter)
        return [] { return Taken{{}, ScreenshotPortal::takeFile()}; };
    return [shooter] { return Taken{shooter(), {}}; };
}

std::function<QCoro::Task<Taken>()> takeLaterWith(PortalScreenGrabber::Shooter shooter,
                                                  PortalScreenGrabber::AwaitedShooter awaitedShooter)
{
    if (awaitedShooter)
        return [awaitedShooter] { return takenLater(awaitedShooter); };
    // The blocking shooter runs during this call, before any task exists, so what it throws leaves
    // m_takeLater() directly. readyToGrab() makes the call inside its try for that reason too.
    if (shooter)
        return [shooter] { return takenAtOnce(Taken{shooter(), {}}); };
    return [] { return fileTakenLater(); };
}

// The width and height in a PNG file's header, and whether it holds 8-bit RGB without transparency, interlacing
// or a palette: a picture written as we would write it.
std::optional<QSize> plainRgbPngSize(const QByteArray& file)
{
    // 33 bytes are the signature (8) and the whole IHDR chunk: length (4), type (4), data (13) and
    // checksum (4). The reads below stay inside them.
    if (file.size() < 33 || !PngDecoder::isPng(file) || file.mid(12, 4) != "IHDR")
        return std::nullopt;
    const auto number = [&file](int at) {
        // PNG numbers are big-endian: bytes 00 00 07 80 give 1920. Going through uchar keeps a
        // byte above 127 from being sign-extended.
        return quint32(uchar(file[at])) << 24 | quint32(uchar(file[at + 1])) << 16 | quint32(uchar(file[at + 2])) << 8
            | quint32(uchar(file[at + 3]));
    };
    const quint32 width = number(16);
    const quint32 height = number(20);
    const int depth = uchar(file[24]);
    const int colourType = uchar(file[25]);
    const int interlace = uchar(file[28]);
    // Colour type 2 is RGB without a palette or an alpha channel. The upper limit also keeps the
    // conversions to int in range.
    if (depth != 8 || colourType != 2 || interlace != 0 || width == 0 || height == 0 || width > 65535 || height > 65535)
        return std::nullopt;
    return QSize(int(width), int(height));
}

}  // namespace

PortalScreenGrabber::PortalScreenGrabber(DesktopRect desktopRect, Shooter shooter, AwaitedShooter awaitedShooter)
    : m_desktopRect(std::move(desktopRect))
    , m_take(takeWith(shooter))
    , m_takeLater(takeLaterWith(shooter, std::move(awaitedShooter)))
    , m_requestScope(std::make_unique<QObject>())
{
}

PortalScreenGrabber::~PortalScreenGrabber() = default;

const QImage& PortalScreenGrabber::shot()
{
    // A kept failure is thrown again, without another request, until it is forgotten.
    if (m_failure)
        throw PlatformCaptureError(PlatformCaptureError::Kind(m_failure->first), m_failure->second);
    if (m_shot.isNull()) {
        try {
            // Two steps: take a picture unless a file is already held, then decode if there is
            // only a file. The file is kept beside the image, so encodedPicture() still works
            // after a grab.
            if (m_shotFile.isEmpty())
                keep(m_take());
            if (m_shot.isNull() && !m_shotFile.isEmpty())
                keep(Taken{ScreenshotPortal::decoded(m_shotFile), m_shotFile});
        } catch (const PlatformCaptureError& error) {
            keepFailure(int(error.kind()), error.reason());
        }
        // Checked after the catch as well, because keep() records a null image as a failure
        // without throwing.
        if (m_failure)
            throw PlatformCaptureError(PlatformCaptureError::Kind(m_failure->first), m_failure->second);
    }
    return m_shot;
}

QCoro::Task<bool> PortalScreenGrabber::readyToGrab()
{
    if (m_failure || !m_shot.isNull() || !m_shotFile.isEmpty())
        co_return !m_failure;
    Taken taken;
    // Held aside, because the clearing below would wipe a failure that was stored straight away.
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

void PortalScreenGrabber::keep(Taken taken)
{
    // A file without an image is stored as it is; decoding waits until pixels are needed.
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
    // grabInto() copies rows at 4 bytes a pixel and relies on this format.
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
    // Queued, so the picture lasts at least until control returns to the event loop.
    // `m_requestScope` is the context object: when it is destroyed with the grabber, Qt drops the
    // pending call, which would otherwise use a dead `this`.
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
QRect PortalScreenGrabber::screenRect()
{
    const QRect desktop = m_desktopRect ? m_desktopRect() : QRect();
    if (!desktop.isEmpty())
        return desktop;
    // The header is enough for the size, which spares decoding the file; for any other kind of
    // file shot() below decodes it.
    if (m_shot.isNull() && !m_failure && !m_shotFile.isEmpty()) {
        if (const std::optional<QSize> size = plainRgbPngSize(m_shotFile))
            return QRect(QPoint(0, 0), *size);
    }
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
    // `rect` is in desktop coordinates, which need not start at 0,0. Both this call and the next
    // may take the picture and may throw.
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
        // With a scale of 1.5, the area 1,1 1x1 maps to 1.5,1.5 1.5x1.5 and widens to the whole
        // pixels 1,1 2x2. The widening can pass the picture's edge, hence the intersection.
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
    // A target that already fits is reused. If it still shares its pixels with an earlier shot,
    // scanLine() detaches it, so that shot is not overwritten.
    if (target.size() != rect.size() || target.format() != QImage::Format_RGB32)
        target = QImage(rect.size(), QImage::Format_RGB32);
    // With a desktop starting at -1920,0, an area at -1820,50 has the origin 100,50: copying
    // starts in row 50, 400 bytes in. Rows are copied one by one because the two images have
    // different line lengths.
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

// The whole picture, where the portal wrote it as we would (8-bit RGB PNG) and nothing has to be cut from or scaled
// in it: the file as it came.
std::optional<QByteArray> PortalScreenGrabber::encodedPicture(const QRect& rect)
{
    // Nothing is requested here: without a file already held, there is no encoded picture to give.
    if (m_failure || m_shotFile.isEmpty())
        return std::nullopt;
    const std::optional<QSize> size = plainRgbPngSize(m_shotFile);
    if (!size || rect != screenRect() || rect.size() != *size)
        return std::nullopt;
    return m_shotFile;
}
