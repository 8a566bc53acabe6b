/*
 * Runs one window pick from showing to answer. pick() shows a window per screen, takes the input
 * grab where the platform has one, then waits on m_result. A click, a cancel, the application
 * quitting or the picker's destruction each call finish(), which takes everything down and
 * delivers the result.
 */
#include "UI/Overlay/CaptureWindowPicker.h"

#include "Capture/Overlay/CaptureWindowHitTest.h"
#include "Platform/InputGrab.h"
#include "Platform/PlatformBackend.h"
#include "UI/Overlay/WindowPickerWindow.h"
#include "UI/ExposureWait.h"
#include "UI/WindowPlacement.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QPointer>
#include <QWindow>

#include <chrono>

namespace {

// How long the picker waits for the X server to map its first window before it goes on without a grab.
constexpr std::chrono::seconds pickerMappingBound {1};

}  // namespace

// Each picker window gets its screen's frozen frame and a callback for finding the window under a
// point. The callback holds a QPointer because finish() leaves the windows to the event loop, so
// they can outlive the picker; it then finds nothing.
CaptureWindowPicker::CaptureWindowPicker(PlatformBackend& platform, CaptureOverlayPresence& presence,
                                         std::vector<Screen> screens, FrozenScreens frozen,
                                         std::vector<ContentWindow> windows, qint64 ownProcessID)
    : m_platform(platform)
    , m_presence(presence)
    , m_screens(std::move(screens))
    , m_contentWindows(std::move(windows))
    , m_ownProcessID(ownProcessID)
{
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { finish(std::nullopt); });
    QPointer<CaptureWindowPicker> self(this);
    const WindowPlacement placement(platform);
    for (const Screen& screen : m_screens) {
        auto window = std::make_unique<WindowPickerWindow>(placement, screen, frozen.frame(screen));
        window->windowAtRoot = [self](const QPointF& root) {
            return self ? self->windowAtRoot(root) : std::nullopt;
        };
        connect(window.get(), &WindowPickerWindow::picked, this, [this](const ContentWindow& content) { finish(content); });
        connect(window.get(), &WindowPickerWindow::cancelled, this, [this] { finish(std::nullopt); });
        m_windows.push_back(std::move(window));
    }
}

CaptureWindowPicker::~CaptureWindowPicker()
{
    finish(std::nullopt);
}

std::optional<ContentWindow> CaptureWindowPicker::windowAtRoot(const QPointF& rootPosition) const
{
    // Searches the list given at construction, which stays as it was while the picker is up, like
    // the frozen images.
    return CaptureWindowHitTest::windowAt(QPointF(rootPosition.x(), rootPosition.y()), m_contentWindows, m_ownProcessID);
}

QCoro::Task<std::optional<ContentWindow>> CaptureWindowPicker::pick()
{
    m_showing = std::make_unique<CaptureOverlayPresence::Showing>(m_presence);
    for (const auto& window : m_windows)
        window->show();
    if (!m_windows.empty()) {
        WindowPickerWindow* first = m_windows.front().get();
        first->raise();
        first->activateWindow();
        first->setFocus();
        if (m_platform.grabsInput()) {
            QPointer<WindowPickerWindow> guard(first);
            // A grab needs a viewable window: wait for the server to map it (normally one round trip).
            co_await ExposureWait::untilExposed(first, pickerMappingBound);
            // The wait lets other events run, so the pick may already be over. finish() has the
            // windows deleted, so a null guard means it has run; the guard is tested first.
            if (guard && !m_result.isDelivered()) {
                QCoro::Task<std::unique_ptr<InputGrab>> grabbing = m_platform.grabInput(guard->winId());
                std::unique_ptr<InputGrab> grab = co_await std::move(grabbing);
                // The picker may have ended while another program held the devices: then the grab goes at once.
                if (guard && !m_result.isDelivered())
                    m_grab = std::move(grab);
            }
        }
    }
    // Emitted with or without a grab, since a failed or skipped grab does not stop the pick.
    emit shown();
    co_return co_await m_result;
}

void CaptureWindowPicker::finish(std::optional<ContentWindow> window)
{
    // The first answer wins: after a click has delivered its window, the destructor's call with no
    // window returns here.
    if (m_result.isDelivered())
        return;
    // Input is released before the windows go. They are deleted from the event loop because this
    // often runs inside one of their own signals.
    m_grab.reset();
    for (auto& picker : m_windows) {
        picker->hide();
        picker.release()->deleteLater();
    }
    m_windows.clear();
    m_showing.reset();
    // Delivered last, so the waiting caller resumes with the grab, the windows and the showing
    // already gone.
    m_result.deliver(std::move(window));
}
