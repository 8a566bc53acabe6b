/*
 * Serves the platform backend interface on X11, mostly by handing requests to xcb helpers.
 * Main-thread work shares one lazily opened connection through mainConnection(), which replaces it
 * once it has failed and throws when none can be opened; the still grabber borrows that connection
 * and must not outlive it. Stream grabbers and cursor readers own a connection each instead.
 * Simple queries turn the exception into a false or empty result, while stillImageGrabber() and
 * openStreamGrabber() let it reach the caller.
 */
#include "Platform/X11/X11PlatformBackend.h"

#include "Platform/X11/XcbServerWatchdog.h"

#include "Platform/EmptyScreenSource.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/TextRecognitionModule.h"
#include "Platform/X11/XcbActiveWindowWatch.h"
#include "Platform/X11/XcbCaptureConnection.h"
#include "Platform/X11/XcbCompositorProbe.h"
#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbCursorReader.h"
#include "Platform/X11/XcbGlobalEscapeMonitor.h"
#include "Platform/X11/XcbGlobalKeyGrabber.h"
#include "Platform/X11/XcbInputGrab.h"
#include "Platform/X11/XcbOverlayWindowHints.h"
#include "Platform/X11/XcbScreenGrabber.h"
#include "Platform/X11/XcbScreenSource.h"
#include "Platform/X11/XcbSyntheticPointer.h"
#include "Platform/X11/XcbWindowActivation.h"
#include "Platform/X11/XcbWindowListSource.h"
#include "Platform/X11/XcbWindowPosition.h"
#include "Platform/X11/XcbWithdrawalWatch.h"

#include <QCoroSignal>
#include <QGuiApplication>

#include <cstdlib>

X11PlatformBackend::X11PlatformBackend() = default;

// The grabber borrows the connection: it goes first.
X11PlatformBackend::~X11PlatformBackend()
{
    m_stillGrabber.reset();
}

QString X11PlatformBackend::name() const
{
    return QStringLiteral("X11");
}

QString X11PlatformBackend::displayServerDescription() const
{
    return QStringLiteral("the X server");
}

std::optional<QString> X11PlatformBackend::startFailure()
{
    // Only Qt's X platform plugin needs the X display; in a Wayland session Qt finds its own way.
    const QString plugin = qEnvironmentVariable("QT_QPA_PLATFORM");
    // An unset variable goes on to the next test, as does a value that begins with xcb;
    // "offscreen" or "wayland;xcb" leaves here without touching the display.
    if (!plugin.isEmpty() && !plugin.startsWith(QLatin1String("xcb")))
        return std::nullopt;
    // With this variable set openForCapture() refuses, so the attempt below would report a failure
    // although Qt can start.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return std::nullopt;
    // Making the still grabber is the test itself; on success it stays, with its connection, for
    // later grabs. A capture error of another kind does not hold up the start.
    try {
        stillImageGrabber();
    } catch (const PlatformCaptureError& error) {
        if (error.kind() == PlatformCaptureError::Kind::displayUnavailable)
            return error.reason();
    }
    return std::nullopt;
}

// Grabs need our windows on the X server, which they are only under Qt's X platform plugin (not offscreen).
bool X11PlatformBackend::grabsInput() const
{
    // activeWindowChange() relies on this answer too, so a change here also alters how it waits.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QCoro::Task<std::unique_ptr<InputGrab>> X11PlatformBackend::grabInput(quintptr windowId)
{
    QCoro::Task<std::unique_ptr<XcbInputGrab>> grabbing = XcbInputGrab::grab(windowId);
    // Awaiting yields a pointer to the xcb type, converted here to the interface pointer that the
    // caller takes over.
    std::unique_ptr<InputGrab> held = co_await std::move(grabbing);
    co_return held;
}

bool X11PlatformBackend::preparesOverlayWindows() const
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

std::unique_ptr<GlobalKeyGrabber> X11PlatformBackend::createGlobalKeyGrabber()
{
    return std::make_unique<XcbGlobalKeyGrabber>();
}

std::unique_ptr<GlobalEscapeMonitor> X11PlatformBackend::createGlobalEscapeMonitor()
{
    return std::make_unique<XcbGlobalEscapeMonitor>();
}

std::unique_ptr<WindowWithdrawalWatch> X11PlatformBackend::watchWindowWithdrawal(const std::vector<quint64>& windowIds,
                                                                                 const QRect& areaInRoot)
{
    std::vector<xcb_window_t> windows;
    // X window ids are 32 bits wide, so the platform-neutral 64-bit ids are narrowed one by one.
    for (const quint64 id : windowIds)
        windows.push_back(xcb_window_t(id));
    return XcbWithdrawalWatch::watch(windows, areaInRoot);
}

std::unique_ptr<ScreenSource> X11PlatformBackend::createScreenSource()
{
    // create() may give null; the caller still gets a source object then, so it need not test for
    // one.
    if (std::unique_ptr<XcbScreenSource> source = XcbScreenSource::create())
        return source;
    return std::make_unique<EmptyScreenSource>();
}

XcbConnection& X11PlatformBackend::mainConnection()
{
    // An xcb connection that has failed never recovers, so it is dropped and a new one opened. The
    // grabber refers to the old connection and has to go first. References handed out earlier
    // dangle after this, so fetch the connection anew for each use instead of storing it.
    if (m_connection && xcb_connection_has_error(m_connection->get())) {
        m_stillGrabber.reset();
        m_connection.reset();
    }
    if (!m_connection) {
        QString reason;
        m_connection = XcbCaptureConnection::openForCapture(&reason);
        // m_connection stays null on failure, so the next call tries again.
        if (!m_connection)
            throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable, reason);
    }
    return *m_connection;
}

ScreenGrabber& X11PlatformBackend::stillImageGrabber()
{
    // Asked for even when a grabber exists: a dead connection is noticed here and takes the old
    // grabber with it, so the test below finds null and makes one for the new connection.
    XcbConnection& connection = mainConnection();
    if (!m_stillGrabber)
        m_stillGrabber = std::make_unique<XcbScreenGrabber>(connection);
    return *m_stillGrabber;
}

std::unique_ptr<ScreenGrabber> X11PlatformBackend::openStreamGrabber()
{
    QString reason;
    std::unique_ptr<XcbConnection> connection = XcbCaptureConnection::openForCapture(&reason);
    if (!connection)
        throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable, reason);
    // The grabber takes ownership of this connection, so a reconnect in mainConnection() does not
    // touch a running stream.
    auto grabber = std::make_unique<XcbScreenGrabber>(std::move(connection));
    grabber->keepMemoryForReuse(true);  // a stream grabs until it stops
    return grabber;
}

std::unique_ptr<CursorReader> X11PlatformBackend::openCursorReader()
{
    // Failure gives null and no reason here, where openStreamGrabber() throws.
    std::unique_ptr<XcbConnection> connection = XcbCaptureConnection::openForCapture(nullptr);
    if (!connection)
        return nullptr;
    return std::make_unique<XcbCursorReader>(std::move(connection));
}

WindowList& X11PlatformBackend::windowList()
{
    // The list gets a callable instead of a reference, so that after a reconnect it reaches the
    // new connection. Capturing this is sound because the backend owns the list.
    if (!m_windowList)
        m_windowList = std::make_unique<XcbWindowListSource>([this]() -> XcbConnection& { return mainConnection(); });
    return *m_windowList;
}

SyntheticPointer& X11PlatformBackend::syntheticPointer()
{
    if (!m_pointer)
        m_pointer = std::make_unique<XcbSyntheticPointer>();
    return *m_pointer;
}

TextRecognitionEngines& X11PlatformBackend::textRecognition()
{
    if (!m_textRecognition)
        m_textRecognition = std::make_unique<TextRecognitionModule>();
    return *m_textRecognition;
}

bool X11PlatformBackend::screenCaptureGranted()
{
    try {
        // One pixel at the root's top left corner is enough to show whether a grab yields an
        // image. A missing display counts as not granted.
        return !stillImageGrabber().grab(QRect(0, 0, 1, 1)).isNull();
    } catch (const PlatformCaptureError&) {
        return false;
    }
}

std::unique_ptr<DisplayWatchdog> X11PlatformBackend::watchDisplay(std::chrono::milliseconds timeout,
                                                                  std::function<void()> onUnresponsive)
{
    return std::make_unique<XcbServerWatchdog>(timeout, std::move(onUnresponsive));
}

void X11PlatformBackend::markFloatingOverlay(quint64 windowId)
{
    try {
        XcbOverlayWindowHints::apply(mainConnection(), xcb_window_t(windowId));
    } catch (const PlatformCaptureError&) {
        // No display: there is no window to mark either.
    }
}

bool X11PlatformBackend::isCompositing()
{
    try {
        return XcbCompositorProbe::isCompositing(mainConnection());
    } catch (const PlatformCaptureError&) {
        return false;
    }
}

std::optional<quint64> X11PlatformBackend::activeWindow()
{
    try {
        return XcbWindowActivation::activeWindow(mainConnection());
    } catch (const PlatformCaptureError&) {
        return std::nullopt;
    }
}

void X11PlatformBackend::requestWindowActivation(quint64 windowId)
{
    try {
        XcbWindowActivation::requestActivation(mainConnection(), xcb_window_t(windowId));
    } catch (const PlatformCaptureError&) {
        // No display: nothing to activate.
    }
}

QCoro::Task<> X11PlatformBackend::activeWindowChange(std::chrono::milliseconds bound)
{
    // Qt's connection hears the notices only under its X platform plugin.
    if (!grabsInput()) {
        co_await PlatformBackend::activeWindowChange(bound);
        co_return;
    }
    // The watch lives in the coroutine's frame, so its event filter stays installed while the
    // coroutine is suspended and goes when the wait ends. expect() only arms it: the signal comes
    // from a later turn of the event loop, after co_await has connected to it.
    XcbActiveWindowWatch watch;
    watch.expect(bound);
    co_await qCoro(&watch, &XcbActiveWindowWatch::changed);
}

std::optional<QPoint> X11PlatformBackend::windowPosition(quint64 windowId)
{
    try {
        // A missing position and a missing display both end as an empty answer; the caller cannot
        // tell them apart.
        const std::optional<QPoint> native = XcbWindowPosition::onRoot(mainConnection(), xcb_window_t(windowId));
        if (!native)
            return std::nullopt;
        return XcbWindowPosition::toQtGlobal(*native);
    } catch (const PlatformCaptureError&) {
        return std::nullopt;
    }
}
