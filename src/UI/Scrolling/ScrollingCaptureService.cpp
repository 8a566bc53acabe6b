#include "UI/Scrolling/ScrollingCaptureService.h"

#include "UI/Scrolling/ScrollingCaptureChromeWindows.h"

ScrollingCaptureService::ScrollingCaptureService(PlatformBackend& platform, const Screens& screens,
                                                 ScrollingCaptureConfiguration configuration)
    : m_platform(platform)
    , m_screens(screens)
    , m_configuration(configuration)
{
}

QCoro::Task<std::optional<QImage>> ScrollingCaptureService::capture(CaptureSelection selection, QString captureID,
                                                                    bool autoScroll)
{
    const Screens& screens = m_screens;
    const ScrollingCaptureConfiguration configuration = m_configuration;
    auto makeChrome = [&screens, configuration]() -> std::unique_ptr<ScrollingCaptureChrome> {
        return std::make_unique<ScrollingCaptureChromeWindows>(screens, configuration);
    };
    const std::shared_ptr<ScrollingCaptureSession> session = ScrollingCaptureSession::create(
        m_platform, m_screens, std::move(selection), std::move(captureID), autoScroll, m_configuration,
        std::move(makeChrome), {}, makeFrameSource);
    m_lastSession = session;
    QCoro::Task<std::optional<QImage>> running = session->run();
    co_return co_await std::move(running);
}

void ScrollingCaptureService::start(CaptureSelection selection, QString captureID, bool autoScroll,
                                    Completion completion)
{
    QCoro::Task<std::optional<QImage>> capturing = capture(std::move(selection), std::move(captureID), autoScroll);
    deliver(std::move(capturing), std::move(completion));
}

QCoro::Task<> ScrollingCaptureService::deliver(QCoro::Task<std::optional<QImage>> capturing, Completion completion)
{
    Outcome outcome;
    try {
        outcome.image = co_await std::move(capturing);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    completion(std::move(outcome));
}
