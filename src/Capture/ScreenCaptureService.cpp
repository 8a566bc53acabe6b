/*
 * Turns a request for a display, a region, a window or all displays at once into pixels. The
 * target is looked up in the content list from shareableContent, which gets a second try on
 * failure, and becomes a filter plus an output size. captureImage does the read for single targets
 * and freezeScreens for several; both withdraw the application's own windows where the filter asks
 * for it, wait for the image source, read, and restore the windows before handing on the read's
 * result or failure. Failed lookups and reads go through mapCaptureError. A region capture needs
 * the context that prepareRegionCapture returned.
 */
#include "Capture/ScreenCaptureService.h"

#include "Capture/CaptureError.h"
#include "Capture/OwnWindowsExclusion.h"
#include "Capture/DisplayFilterFactory.h"
#include "Capture/ScreenContentError.h"
#include "Capture/ScreenGeometry.h"
#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"
#include "Platform/LogCategories.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/ScreenGrabber.h"
#include "Utilities/RectRules.h"

#include <QCoroTimer>

#include <chrono>
#include <cmath>
#include <limits>

namespace {

// Numbers as the log lines write them: shortest form, always with a decimal point (2.0, 1.5).
QString number(double value)
{
    // NaN and infinity are handled first, because their text has neither a point nor an "e" and
    // would otherwise end up as "nan.0" or "inf.0".
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A whole number such as 2 comes out as "2" and gets ".0"; a text with an exponent, such as
    // "1e+20", is left alone because a suffix would spoil it.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString describeRect(const QRectF& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

QString describeSize(const QSizeF& size)
{
    return QStringLiteral("(%1, %2)").arg(number(size.width()), number(size.height()));
}

double atLeastOne(double scale)
{
    return scale > 1 ? scale : 1;
}

// The crop rectangle as whole pixels of an image of `imageSize`; nothing when it does not lie within it.
std::optional<QRect> wholePixels(const QRectF& rect, const QSize& imageSize)
{
    // The finite check must come before the casts, since converting an infinite double to int is
    // undefined. It also catches the infinite origin with which pixelAlignedCropRect marks a
    // region off the image.
    if (!std::isfinite(rect.left()) || !std::isfinite(rect.top()) || rect.width() < 1 || rect.height() < 1)
        return std::nullopt;
    const QRect pixels(int(rect.left()), int(rect.top()), int(rect.width()), int(rect.height()));
    if (!QRect(QPoint(0, 0), imageSize).contains(pixels))
        return std::nullopt;
    return pixels;
}

// The platform's still grabber, once it can read without waiting on the desktop. A display that cannot be reached
// is left to the read, which says so.
QCoro::Task<bool> stillGrabberReady(PlatformBackend& platform)
{
    ScreenGrabber* grabber = nullptr;
    try {
        grabber = &platform.stillImageGrabber();
    } catch (const PlatformCaptureError&) {
        // Not reported here: captureImage and freezeScreens ignore the result, and the read that
        // follows asks for the grabber again and meets the error itself.
        co_return false;
    }
    const bool ready = co_await grabber->readyToGrab();
    co_return ready;
}

// Stands in when a caller supplies no readiness step, so the captures can await one without
// testing for an empty function.
QCoro::Task<bool> readyAtOnce()
{
    co_return true;
}

}  // namespace

// The lambdas ask the platform for its window list and grabber on every call and keep neither, so
// a platform error shows up at the capture that needs it and not during construction.
ScreenCaptureService::ScreenCaptureService(PlatformBackend& platform, const Screens& screens)
    : m_screens(screens)
    , m_contentSource([&platform, &screens] { return ShareableContent::current(platform.windowList(), screens); })
    , m_imageSource([&platform](const ContentFilter& filter, const StreamConfiguration& configuration) {
        ScreenGrabber* grabber = nullptr;
        try {
            grabber = &platform.stillImageGrabber();
        } catch (const PlatformCaptureError& error) {
            // Converted so that mapCaptureError sees a ScreenContentError and can choose by its
            // kind; a bare PlatformCaptureError would miss those branches.
            throw ScreenContentError::fromPlatform(error);
        }
        return captureWithGrabber(*grabber, filter, configuration);
    })
    , m_imageSourceReady([&platform] { return stillGrabberReady(platform); })
    , m_accessCheck([&platform] { return platform.screenCaptureGranted(); })
    , m_reachabilityCheck([&platform]() -> std::optional<QString> {
        try {
            platform.stillImageGrabber();
        } catch (const PlatformCaptureError& error) {
            return error.reason();
        }
        return std::nullopt;
    })
{
}

// Empty functions are replaced because calling an empty std::function throws. The reachability
// check keeps its default from the class, which reports the display as reachable.
ScreenCaptureService::ScreenCaptureService(const Screens& screens, ContentSource contentSource, ImageSource imageSource,
                                           AccessCheck accessCheck, ImageSourceReady imageSourceReady)
    : m_screens(screens)
    , m_contentSource(std::move(contentSource))
    , m_imageSource(std::move(imageSource))
    , m_imageSourceReady(imageSourceReady ? std::move(imageSourceReady) : ImageSourceReady(&readyAtOnce))
    , m_accessCheck(accessCheck ? std::move(accessCheck) : AccessCheck([] { return false; }))
{
}

bool ScreenCaptureService::hasScreenCaptureAccess() const
{
    return m_accessCheck();
}

CaptureError ScreenCaptureService::mapCaptureError(std::exception_ptr error, const QString& context) const
{
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr, which must not be null
        // here. The first matching handler wins, so the specific types stand before the general
        // ones.
        std::rethrow_exception(error);
    } catch (const CaptureError& captureError) {
        // Already in the callers' terms, so it passes unchanged and is not logged again.
        return captureError;
    } catch (const ScreenContentError& contentError) {
        // A cancelled capture is the user's choice: it is logged as information, and leaves before
        // the error line and the checks below.
        if (contentError.kind() == ScreenContentError::Kind::cancelled) {
            qCInfo(lcCapture).noquote() << QStringLiteral("%1: %2").arg(context, contentError.errorDescription());
            return CaptureError::cancelled(contentError.errorDescription());
        }
        qCCritical(lcCapture).noquote() << QStringLiteral("%1 failed (%2): %3")
                                            .arg(context, contentError.kindName(), contentError.errorDescription());
        // An unreachable display (or a Wayland session) is not a permission the user could grant: say what it is.
        if (contentError.kind() == ScreenContentError::Kind::displayUnavailable)
            return CaptureError::captureFailed(contentError.errorDescription());
        // A server that went away (or never answers) is no more a permission matter than a missing one.
        if (const std::optional<QString> unreachable = m_reachabilityCheck())
            return CaptureError::captureFailed(contentError.errorDescription() + QStringLiteral(" (") + *unreachable
                                               + QLatin1Char(')'));
        // Asked only after an unreachable display is ruled out, as a missing permission would
        // otherwise be blamed for it. It also precedes the test for a missing source, so noDisplay
        // is reported only when access is granted.
        if (!hasScreenCaptureAccess())
            return CaptureError::noPermission();
        if (contentError.kind() == ScreenContentError::Kind::noCaptureSource)
            return CaptureError::noDisplay();
        return CaptureError::captureFailed(contentError.errorDescription());
    } catch (const LocalizedError& other) {
        qCCritical(lcCapture).noquote() << QStringLiteral("%1 failed: %2").arg(context, other.errorDescription());
        return CaptureError::captureFailed(other.errorDescription());
    } catch (const std::exception& other) {
        qCCritical(lcCapture).noquote() << QStringLiteral("%1 failed: %2").arg(context, QString::fromLocal8Bit(other.what()));
        return CaptureError::captureFailed(QString::fromLocal8Bit(other.what()));
    }
}

// Gets the list of displays and windows, with one more try after a short pause. The first failure
// is dropped without a log line; only the second is mapped and thrown.
QCoro::Task<ShareableContent> ScreenCaptureService::shareableContent() const
{
    try {
        co_return m_contentSource();
    } catch (...) {
    }
    // The pause stands outside the handler because C++ does not allow co_await inside a catch
    // block.
    co_await QCoro::sleepFor(std::chrono::milliseconds(150));
    std::exception_ptr failure;
    try {
        co_return m_contentSource();
    } catch (...) {
        failure = std::current_exception();
    }
    throw mapCaptureError(failure, QStringLiteral("capture.displayAndWindowList"));
}

// Each side is treated on its own: 2.5 becomes 3, 0.2 becomes 1, infinity becomes 1, and a finite
// value beyond the int range becomes the largest int.
std::pair<int, int> ScreenCaptureService::sanitizedPixelSize(const QSizeF& size, const QString& context)
{
    const auto whole = [](double value) {
        if (!std::isfinite(value))
            return 1;
        const double rounded = std::round(value);  // halves away from zero
        if (rounded < 1)
            return 1;
        return rounded > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(rounded);
    };
    const std::pair<int, int> result {whole(size.width()), whole(size.height())};
    // Tests the sizes before rounding, so a side of 0.7 is logged as invalid although it rounds to
    // 1 anyway.
    const bool valid = std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() >= 1.0 && size.height() >= 1.0;
    if (!valid) {
        qCCritical(lcCapture).noquote() << QStringLiteral("%1 got invalid size %2; clamped to %3x%4")
                                            .arg(context, describeSize(size))
                                            .arg(result.first)
                                            .arg(result.second);
    }
    return result;
}

// The output size is the content's size in points times the scale: 1440 by 900 points at scale 2
// give 2880 by 1800 pixels. captureRegion later replaces this size with that of its crop.
StreamConfiguration ScreenCaptureService::makeConfiguration(const ContentFilter& filter)
{
    const double scale = atLeastOne(filter.pointPixelScale());
    const QRectF content = filter.contentRect();
    double width = content.width() * scale;
    double height = scale * content.height();
    // Raises empty content to one pixel before sanitizedPixelSize would log it. NaN fails this
    // comparison and goes on to be clamped and logged there.
    if (width <= 1)
        width = 1;
    if (height <= 1)
        height = 1;
    const auto [pixelWidth, pixelHeight] = sanitizedPixelSize(QSizeF(width, height), QStringLiteral("streamConfiguration.outputSize"));
    StreamConfiguration configuration;
    configuration.width = pixelWidth;
    configuration.height = pixelHeight;
    configuration.showsCursor = false;
    configuration.captureResolution = StreamConfiguration::CaptureResolution::best;
    configuration.minimumFrameInterval = std::nullopt;
    return configuration;
}

// Tries a window's own picture first and falls back to the screen area it occupies. Either way the
// result is scaled, without keeping proportions, if its size differs from the configuration's.
QImage ScreenCaptureService::captureWithGrabber(ScreenGrabber& grabber, const ContentFilter& filter,
                                                const StreamConfiguration& configuration)
{
    const QSize wanted(configuration.width, configuration.height);
    if (filter.window) {
        // The window alone, as it draws itself: nothing that covers it, nothing missing beyond the screen's edge.
        QString reason;
        QImage own = grabber.grabWindow(filter.window->windowID, filter.window->nativeBounds.size(), &reason);
        if (!own.isNull())
            return own.size() == wanted ? own : own.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // No failure yet: the window is read from the screen below, where whatever covers it
        // appears in the picture too.
        qCWarning(lcCapture).noquote() << QStringLiteral("window %1 captured as shown on screen: %2").arg(filter.window->windowID).arg(reason);
    }
    const QRect source = filter.nativeSourceRect();
    // Limits the read to pixels that exist; content wholly off the screen leaves nothing and is
    // reported as a missing source.
    const QRect visible = source.intersected(grabber.screenRect());
    if (visible.isEmpty())
        throw ScreenContentError(ScreenContentError::Kind::noCaptureSource, QStringLiteral("the content is not on the screen"));
    QImage image;
    try {
        image = grabber.grab(visible);
    } catch (const PlatformCaptureError& error) {
        throw ScreenContentError::fromPlatform(error);
    }
    if (visible != source) {
        // Parts of a window beyond the screen's edge have no pixels: they stay black.
        QImage whole(source.size(), QImage::Format_RGB32);
        whole.fill(Qt::black);
        // Copies row by row to where the visible part lies within the source. If the source starts
        // at x -100 and the screen at 0, each row lands 100 pixels, or 400 bytes, in. The
        // arithmetic relies on the grabbed image having 4 bytes a pixel.
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(whole.scanLine(y + visible.y() - source.y()) + (visible.x() - source.x()) * 4,
                image.constScanLine(y), size_t(image.width()) * 4);
        image = whole;
    }
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The arguments are taken by value because the coroutine suspends and must not depend on objects
// of its caller.
QCoro::Task<QImage> ScreenCaptureService::captureImage(ContentFilter filter, StreamConfiguration configuration) const
{
    OwnWindowsExclusion::Restore restore = [] {};
    // A window capture leaves our windows up, as does a filter that does not exclude them; restore
    // then stays the empty function and can be called regardless.
    if (filter.excludesOwnApplication && !filter.window)
        restore = co_await OwnWindowsExclusion::withdraw(m_withdrawOwnWindows);
    // Nothing of ours comes up while the desktop is asked: its picture, taken whenever it chooses (once the person
    // has answered its question), would show it, and a second picture would ask the person again.
    co_await m_imageSourceReady();
    std::exception_ptr failure;
    QImage image;
    try {
        image = m_imageSource(filter, configuration);
    } catch (...) {
        // Held back instead of thrown at once, so that restore() runs after a failed read too.
        failure = std::current_exception();
    }
    restore();
    if (failure)
        throw mapCaptureError(failure, QStringLiteral("capture.screenGrab"));
    co_return image;
}

// Falls back step by step: the display under the pointer, then the primary screen's, then the
// first in the content list. noDisplay is thrown only when that list has nothing to offer.
QCoro::Task<QImage> ScreenCaptureService::captureDisplayUnderCursor() const
{
    const ShareableContent content = co_await shareableContent();
    std::optional<ContentDisplay> display;
    if (const std::optional<QPointF> mouse = m_screens.mouseLocation()) {
        if (const std::optional<Screen> screen = ScreenLocator::screenContaining(*mouse, m_screens))
            display = DisplayFilterFactory::matchingDisplay(*screen, content);
    }
    if (!display) {
        // The main display is the primary screen, the first of the screen list.
        const std::vector<Screen> screens = m_screens.all();
        if (!screens.empty())
            display = DisplayFilterFactory::matchingDisplay(screens.front(), content);
    }
    if (!display && !content.displays.empty())
        display = content.displays.front();
    if (!display)
        throw CaptureError::noDisplay();
    const ContentFilter filter = DisplayFilterFactory::createDisplayFilter(*display, content);
    co_return co_await captureImage(filter, makeConfiguration(filter));
}

// Takes an exact identifier and has no fallback: an unknown one throws noDisplay, so the caller
// never gets a picture of another display.
QCoro::Task<QImage> ScreenCaptureService::captureDisplay(quint32 displayID) const
{
    const ShareableContent content = co_await shareableContent();
    for (const ContentDisplay& display : content.displays) {
        if (display.displayID == displayID) {
            const ContentFilter filter = DisplayFilterFactory::createDisplayFilter(display, content);
            co_return co_await captureImage(filter, makeConfiguration(filter));
        }
    }
    throw CaptureError::noDisplay();
}

QCoro::Task<ScreenCaptureRegionContext> ScreenCaptureService::prepareRegionCapture(Screen screen) const
{
    const ShareableContent content = co_await shareableContent();
    const std::optional<ContentDisplay> display = DisplayFilterFactory::matchingDisplay(screen, content);
    if (!display)
        throw CaptureError::noDisplay();
    ScreenCaptureRegionContext context;
    context.filter = DisplayFilterFactory::createDisplayFilter(*display, content);
    context.pointPixelScale = atLeastOne(context.filter.pointPixelScale());
    // Regions are later measured from this frame, so it is the caller's screen that fixes their
    // origin.
    context.screenFrame = screen.frame;
    co_return context;
}

// Works from the context alone and fetches no new content list, so position and scale are those of
// the time of prepareRegionCapture.
QCoro::Task<QImage> ScreenCaptureService::captureRegion(QRectF region, ScreenCaptureRegionContext context) const
{
    // Only the region's pixels are read, never the whole display to be cropped afterwards.
    StreamConfiguration configuration = makeConfiguration(context.filter);
    const QSize display(configuration.width, configuration.height);
    const QRectF crop = pixelAlignedCropRect(region, context.screenFrame, context.pointPixelScale,
                                           QSizeF(display.width(), display.height()));
    const std::optional<QRect> pixels = wholePixels(crop, display);
    if (!pixels)
        throw CaptureError::areaOutsideItsScreen();
    ContentFilter filter = context.filter;
    // regionPixels is set only for a real part of the display; a crop equal to the whole display
    // uses the filter as it is.
    if (*pixels != QRect(QPoint(0, 0), display))
        filter.regionPixels = *pixels;
    configuration.width = pixels->width();
    configuration.height = pixels->height();
    co_return co_await captureImage(filter, configuration);
}

QRectF ScreenCaptureService::pixelAlignedCropRect(
    const QRectF& region, const QRectF& screenFrame, double scale, const QSizeF& imageSize)
{
    const double W = imageSize.width();
    const double H = imageSize.height();
    // The whole image from its origin, with 1 for a side that is not finite or is below 1, so even
    // the fallback has a usable size.
    const QRectF fallback = outwardIntegral(QRectF(0, 0, std::isfinite(W) && W >= 1 ? W : 1, std::isfinite(H) && H >= 1 ? H : 1));
    const bool valid = ScreenGeometry::isFiniteWithPositiveSize(region) && std::isfinite(screenFrame.x())
        && std::isfinite(screenFrame.y()) && std::isfinite(screenFrame.width())
        && std::isfinite(screenFrame.height()) && std::isfinite(W) && std::isfinite(H) && W > 0 && H > 0
        && std::isfinite(scale) && scale > 0;
    if (!valid) {
        qCCritical(lcCapture).noquote() << QStringLiteral("pixelAlignedCropRect got non-finite input rect=%1 screenFrame=%2 scale=%3 imageSize=%4; falling back to full image %5")
                                            .arg(describeRect(region), describeRect(screenFrame), number(scale),
                                                 describeSize(imageSize), describeRect(fallback));
        return fallback;
    }
    // Moves the region from desktop to screen coordinates before scaling. With the screen at x
    // 1920, scale 2 and a region from 2020.25 that is 50.2 wide, localX is 100.25, x is 200 and
    // the width is 101.
    const double localX = region.left() - screenFrame.left();
    const double localY = region.top() - screenFrame.top();
    const double x = std::floor(scale * localX);
    const double y = std::floor(scale * localY);
    const double width = std::ceil(scale * region.width());
    const double height = std::ceil(scale * region.height());
    std::optional<QRectF> common = commonPart(outwardIntegral(QRectF(x, y, width, height)), QRectF(0, 0, W, H));
    // A region that only touches the image's edge from outside holds none of its pixels: raised to one pixel, it
    // would take the edge's pixels, which nobody asked for.
    if (common && (!(common->width() > 0) || !(common->height() > 0)))
        common.reset();
    // A region wholly off the image gives a crop no image holds.
    const QRectF clipped = common.value_or(QRectF(qInf(), qInf(), 0, 0));
    // For a region off the image this returns one pixel at infinity, which wholePixels refuses,
    // and captureRegion then throws areaOutsideItsScreen.
    return QRectF(clipped.left(), clipped.top(), clipped.width() <= 1 ? 1 : clipped.width(),
        clipped.height() <= 1 ? 1 : clipped.height());
}

// Both names match as parts of the text, ignoring case, and the largest matching window wins. A
// missing or empty title accepts every title, while an empty owner name matches no window.
QCoro::Task<QImage> ScreenCaptureService::captureWindow(QString ownerName, std::optional<QString> title) const
{
    const ShareableContent content = co_await shareableContent();
    const QString owner = ownerName.toLower();
    const QString wantedTitle = title ? title->toLower() : QString();
    const ContentWindow* chosen = nullptr;
    for (const ContentWindow& window : content.windows) {
        const double area = window.frame.width() * window.frame.height();
        if (!window.onScreen || !(area > 0) || owner.isEmpty() || window.app.isEmpty()
            || !window.app.toLower().contains(owner))
            continue;
        if (!wantedTitle.isEmpty() && !window.title.toLower().contains(wantedTitle))
            continue;
        // The strict comparison keeps the earlier window when two have the same area. The pointer
        // stays valid because content is not changed after this.
        if (!chosen || area > chosen->frame.width() * chosen->frame.height())
            chosen = &window;
    }
    if (!chosen) {
        throw CaptureError::captureFailed(QStringLiteral("No on-screen window for app=%1 title=%2")
                                              .arg(ownerName, title ? *title : QStringLiteral("*")));
    }
    ContentFilter filter;
    filter.window = *chosen;
    co_return co_await captureImage(filter, makeConfiguration(filter));
}

QCoro::Task<AgentTargetList> ScreenCaptureService::agentTargets() const
{
    const ShareableContent content = co_await shareableContent();
    const std::vector<Screen> screens = m_screens.all();
    AgentTargetList list;
    for (const ContentDisplay& display : content.displays) {
        // Stays -1 when no screen in the list carries the display's identifier; otherwise it is
        // the screen's position in that list, counted from 0.
        int index = -1;
        for (size_t i = 0; i < screens.size(); ++i) {
            if (screens[i].displayID == display.displayID) {
                index = int(i);
                break;
            }
        }
        list.displays.push_back({index, display.displayID, int(display.width), int(display.height)});
    }
    // Scripts get window positions from the primary screen's top-left, whatever lies left of or above it.
    const QPointF primary = screens.empty() ? QPointF() : screens.front().frame.topLeft();
    for (const ContentWindow& window : content.windows) {
        // Small windows are left out by area in points: 20 by 20 is exactly 400 and is skipped, 21
        // by 20 is listed.
        if (!window.onScreen || !(window.frame.width() * window.frame.height() > 400))
            continue;
        // Positions can be negative and are cut towards zero: with the primary screen at x 1920, a
        // window at 100.5 is listed at -1819.
        list.windows.push_back({window.windowID, window.app, window.title,
            int(std::trunc(window.frame.left() - primary.x())), int(std::trunc(window.frame.top() - primary.y())),
            int(std::trunc(window.frame.width())),
            int(std::trunc(window.frame.height()))});
    }
    co_return list;
}

// Gathers the frames and filters of all displays first and reads the pixels afterwards, so the
// withdrawal and the wait happen once and no lookup falls between the reads.
QCoro::Task<FrozenScreens> ScreenCaptureService::freezeScreens() const
{
    const ShareableContent content = co_await shareableContent();
    std::vector<std::pair<FrozenScreenFrame, ContentFilter>> displays;
    bool excludesOwnWindows = false;
    for (const Screen& screen : m_screens.all()) {
        const std::optional<ContentDisplay> display = DisplayFilterFactory::matchingDisplay(screen, content);
        // A screen without a matching display is skipped; the freeze fails only when none is left.
        if (!display)
            continue;
        const ContentFilter filter = DisplayFilterFactory::createDisplayFilter(*display, content);
        FrozenScreenFrame frame;
        frame.displayID = display->displayID;
        frame.screenFrame = screen.frame;
        frame.pointPixelScale = atLeastOne(filter.pointPixelScale());
        displays.emplace_back(frame, filter);
        // One display whose filter excludes our windows is enough to withdraw them for the whole
        // set.
        excludesOwnWindows = excludesOwnWindows || filter.excludesOwnApplication;
    }
    if (displays.empty())
        throw CaptureError::noDisplay();
    // Our windows are withdrawn once for all displays: every withdrawal waits for the screen to settle.
    OwnWindowsExclusion::Restore restore = [] {};
    if (excludesOwnWindows)
        restore = co_await OwnWindowsExclusion::withdraw(m_withdrawOwnWindows);
    // Every display is read from what one wait fetched, in the same turn of the event loop.
    co_await m_imageSourceReady();
    FrozenScreens frozen;
    std::exception_ptr failure;
    try {
        const auto readEveryDisplay = [&] {
            std::vector<QImage> images;
            for (auto& [frame, filter] : displays)
                images.push_back(m_imageSource(filter, makeConfiguration(filter)));
            return images;
        };
        // All images are read before any frame is handed over, so a failed read of one display
        // fails the whole freeze. Images and displays share the same order, which lets the loop
        // pair them by index.
        std::vector<QImage> images = readEveryDisplay();
        for (size_t index = 0; index < displays.size(); ++index) {
            displays[index].first.image = std::move(images[index]);
            frozen.frames.push_back(displays[index].first);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    restore();
    if (failure)
        throw mapCaptureError(failure, QStringLiteral("capture.screenGrab"));
    co_return frozen;
}
