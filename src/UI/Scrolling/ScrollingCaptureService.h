#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/OwnWindowsExclusion.h"
#include "Capture/Scrolling/ScrollingCaptureConfiguration.h"
#include "Capture/Scrolling/ScrollingCaptureSession.h"
#include "Capture/Scrolling/ScrollingCaptureStarting.h"

#include <QCoroTask>
#include <QImage>
#include <QRect>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class PlatformBackend;
class Screens;

// The application's interactive scrolling capture of a region the user has selected. The capture flow selects
// the region with the selection overlay and hands it here; the session then shows the outline, the control panel
// and the live preview around it, and the user scrolls by hand or presses Auto Scroll, then Done or Cancel.
//
// Entry points (main thread; one capture at a time is the caller's rule):
//   - co_await capture(selection, autoScroll): the stitched image after Done, nothing after Cancel;
//     throws CaptureError (for example "Timed out waiting for the first scrolling capture frame", or a rendering
//     failure after Done). No window is left behind in any case.
//   - start(selection, autoScroll, completion): the same, with `completion` called once on the main
//     thread with the outcome.
// `selection.frame` is the region in global points on `selection.screen` (as the overlay returns it).
//
// The window under the region's centre (of another application) is activated once the chrome is up. X11 cannot
// leave windows out of a stream, so the application's own windows that cover the region are withdrawn while the
// capture runs (setOwnWindowsExclusion); the chrome keeps off the region by itself.
class ScrollingCaptureService final : public ScrollingCaptureStarting
{
public:
    struct Outcome
    {
        std::optional<QImage> image;  // nothing after Cancel or on an error
        std::exception_ptr error;     // set when the capture failed
    };
    using Completion = std::function<void(Outcome)>;
    // How a session's frames are made (tests); by default the region's screen stream.
    using MakeFrameSource = ScrollingCaptureSession::MakeFrameSource;
    // Withdraws the application's windows that cover the region (root pixels) and says how to bring them back.
    using WithdrawOwnWindows = std::function<QCoro::Task<OwnWindowsExclusion::Restore>(QRect regionInRoot)>;

    // `platform` and `screens` must outlive the service.
    ScrollingCaptureService(PlatformBackend& platform, const Screens& screens,
                            ScrollingCaptureConfiguration configuration = ScrollingCaptureConfiguration::standard());

    // None by default: the windows of the process stay where they are.
    void setOwnWindowsExclusion(WithdrawOwnWindows withdraw) { m_withdrawOwnWindows = std::move(withdraw); }

    QCoro::Task<std::optional<QImage>> capture(CaptureSelection selection, bool autoScroll);
    void start(CaptureSelection selection, bool autoScroll, Completion completion);
    // The capture flow's way in: capture().
    QCoro::Task<std::optional<QImage>> captureScrolling(CaptureSelection selection, bool autoScroll) override
    {
        return capture(std::move(selection), autoScroll);
    }

    // The session of the capture under way, or the last one (tests drive its buttons and watch its state).
    std::shared_ptr<ScrollingCaptureSession> lastSession() const { return m_lastSession; }
    const ScrollingCaptureConfiguration& configuration() const { return m_configuration; }

    MakeFrameSource makeFrameSource;

private:
    static QCoro::Task<> deliver(QCoro::Task<std::optional<QImage>> capturing, Completion completion);

    PlatformBackend& m_platform;
    const Screens& m_screens;
    ScrollingCaptureConfiguration m_configuration;
    std::shared_ptr<ScrollingCaptureSession> m_lastSession;
    WithdrawOwnWindows m_withdrawOwnWindows;
};
