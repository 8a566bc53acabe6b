#pragma once

#include <QCoroTask>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CursorReader;
struct PlatformDiagnostics;
class DisplayWatchdog;
class GlobalEscapeMonitor;
class GlobalKeyGrabber;
class InputGrab;
class ScreenGrabber;
class ScreenSource;
class SyntheticPointer;
class TextRecognitionEngines;
class WindowList;
class WindowWithdrawalWatch;

// Everything the program needs from the desktop it runs on, one interface per capability. The application and
// the command line each make one backend at start-up (create()) and hand its parts to the services that need
// them; a backend lives as long as the services it served. Made and used on the main thread unless a method
// says otherwise. Everything above this layer asks the backend what the session can do and never looks at the
// display server or Qt's platform plugin itself.
class PlatformBackend
{
public:
    virtual ~PlatformBackend();

    // The backend for this session: X11 or Wayland (DisplayServerKinds::current()).
    static std::unique_ptr<PlatformBackend> create();

    // "X11" or "Wayland", for diagnostics.
    virtual QString name() const = 0;
    // The display server as the subject of a message ("the X server reports no monitor"); "the <name> desktop"
    // by default.
    virtual QString displayServerDescription() const;

    // Why the application cannot start in this session, where Qt's platform plugin would abort without a word
    // (an X display it needs that cannot be reached); nothing when it can start, and by default.
    virtual std::optional<QString> startFailure();

    // The monitors and the pointer; a source without screens when no display can be reached.
    virtual std::unique_ptr<ScreenSource> createScreenSource() = 0;
    // The main thread's grabber for still images, opened on first use and reopened after the display went away.
    // Throws PlatformCaptureError (displayUnavailable) when no display can be reached.
    virtual ScreenGrabber& stillImageGrabber() = 0;
    // A grabber of its own for a stream's thread; callable from any thread. Throws PlatformCaptureError.
    virtual std::unique_ptr<ScreenGrabber> openStreamGrabber() = 0;
    // The same for a stream that shows the pointer, where the desktop draws the pointer into the stream itself
    // (then openCursorReader() gives nothing); the plain grabber by default.
    virtual std::unique_ptr<ScreenGrabber> openStreamGrabberDrawingPointer();
    // A cursor reader of its own for a stream's thread, callable from any thread; nullptr when the display
    // cannot be reached.
    virtual std::unique_ptr<CursorReader> openCursorReader() = 0;
    virtual WindowList& windowList() = 0;
    virtual SyntheticPointer& syntheticPointer() = 0;
    // Loaded on first use: the engines live in a module of their own.
    virtual TextRecognitionEngines& textRecognition() = 0;

    // The screen can be read: the display is reachable and a one-pixel grab succeeds. Never waits on the desktop:
    // where a read is a question to it (a portal), what it last answered counts, and a capture asks it anew.
    virtual bool screenCaptureGranted() = 0;
    // The screen can be recorded: what a recording checks before it starts. The still-capture check by default;
    // where streams come another way than still images (a screen-sharing portal), that way is offered.
    virtual bool screenRecordingGranted() { return screenCaptureGranted(); }
    // Why this session offers no way at all to read the screen (a desktop without the service), where no
    // permission could help; nothing by default and wherever a capture may work or a permission is the matter.
    virtual std::optional<QString> screenCaptureUnavailableReason() { return std::nullopt; }
    // The same for recordings: a text marked for translation (QT_TRANSLATE_NOOP, context "L10n"), shown as it is
    // looked up. Nothing by default.
    virtual std::optional<QString> screenRecordingUnavailableReason() { return std::nullopt; }
    // A still capture is a question to the desktop (a portal request some desktops never answer), not a read of
    // the screen: what only decorates a choice, such as a frozen backdrop behind a recording's area, goes without.
    virtual bool stillCapturesAskTheDesktop() const { return false; }

    // Calls `onUnresponsive` once, from a thread of its own, when the display has not answered for `timeout`.
    // Every other call to the display may be blocked then: the callback must not touch it or wait for the main
    // thread. Nothing is ever called when no display can be reached.
    virtual std::unique_ptr<DisplayWatchdog> watchDisplay(std::chrono::milliseconds timeout,
                                                          std::function<void()> onUnresponsive) = 0;

    // Whether we place our own top-level windows ourselves (a window's geometry puts it there). False where the
    // compositor places every window (Qt on Wayland): a window meant to cover a monitor then asks to be full screen
    // on it. True by default.
    virtual bool placesOwnWindows() const;
    // Whether the compositor draws nothing but a full-screen window on its output (sway, mutter), so that what lies under a
    // translucent full-screen window shows black; false by default.
    virtual bool hidesWhatLiesUnderFullScreenWindows() const { return false; }
    // Whether our overlays take the pointer and keyboard for themselves (grabInput()); false by default.
    virtual bool grabsInput() const;
    // Grabs both devices for our mapped window `windowId`, trying again for a moment while another program holds
    // them (the event loop runs meanwhile); nothing when the session cannot grab or either grab could not be had
    // (then neither is held). Nothing by default.
    virtual QCoro::Task<std::unique_ptr<InputGrab>> grabInput(quintptr windowId);
    // Whether overlay windows made before they are needed show faster when they are: on an X server, where
    // mapping a ready override-redirect window is quick. False by default.
    virtual bool preparesOverlayWindows() const;
    // The desktop-wide key grabber of this session: one that reports itself inactive where there is none.
    virtual std::unique_ptr<GlobalKeyGrabber> createGlobalKeyGrabber();
    // Sees Escape wherever the keyboard focus is; a silent, inactive one where the session cannot (by default).
    virtual std::unique_ptr<GlobalEscapeMonitor> createGlobalEscapeMonitor();
    // A watch over our windows given by their native ids while they are hidden (see WindowWithdrawalWatch);
    // `areaInRoot` (device pixels on the root window, all of it when empty) is the part whose repainting matters.
    // Nothing where the display server sends no such notices (by default) or cannot be reached.
    virtual std::unique_ptr<WindowWithdrawalWatch> watchWindowWithdrawal(const std::vector<quint64>& windowIds,
                                                                         const QRect& areaInRoot);

    // Puts one of our floating overlay windows (a thumbnail, a pin; given by its native id once it is shown) on
    // every desktop and off the taskbar and pager. Staying above others is the window's own flag. Nothing by
    // default, and nothing where the display cannot be reached.
    virtual void markFloatingOverlay(quint64 windowId);

    // Whether a compositing manager runs now: it blends translucent windows with what lies under them and
    // usually draws shadows under windows. False by default and where the display cannot be reached.
    virtual bool isCompositing();

    // The window the window manager reports as active (the one with the keyboard focus); nothing without a
    // window manager that says, without an active window, and by default.
    virtual std::optional<quint64> activeWindow();
    // Asks the window manager to activate the window (raise it and give it the focus), as a pager would; the
    // answer shows later in activeWindow(). Nothing by default.
    virtual void requestWindowActivation(quint64 windowId);
    // Ends once the window manager tells of another active window (or the keyboard focus comes to one of our
    // windows), or once `bound` has passed. The bound alone by default.
    virtual QCoro::Task<> activeWindowChange(std::chrono::milliseconds bound);

    // Whether other programs' windows can be listed (and so captured by name). True by default; a Wayland
    // compositor shows no program the others' windows.
    virtual bool listsWindows() const;

    // The desktop portals found and what each feature goes through, for `doctor`. By default the portals are
    // asked for and every feature goes through the backend's own name.
    virtual PlatformDiagnostics diagnostics();

    // Where the display server has the top-left corner of one of our shown windows (given by its native id) now, in
    // Qt's global coordinates. Qt's own idea of it comes from notices about the window and can be out of date.
    // Nothing by default, for a window that is gone, and where the display cannot be reached.
    virtual std::optional<QPoint> windowPosition(quint64 windowId);
};
