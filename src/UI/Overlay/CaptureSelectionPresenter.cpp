#include "UI/Overlay/CaptureSelectionPresenter.h"

#include "Capture/Overlay/CaptureOverlayStyle.h"
#include "Platform/InputGrab.h"
#include "Platform/PlatformBackend.h"
#include "UI/Overlay/CaptureSelectionWindow.h"
#include "UI/Overlay/CaptureSelectionWindowPool.h"
#include "UI/ExposureWait.h"
#include "Utilities/RectRules.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QPointer>
#include <QWindow>

#include <chrono>

namespace {

// How long the overlay waits for the X server to map its first window before it goes on without a grab.
constexpr std::chrono::seconds selectionMappingBound {1};

// The frame for a monitor: the request's own backdrop first, else the display-only capture.
std::optional<FrozenScreenFrame> backdropFor(const Screen& screen, const CaptureSelectionRequest& request,
                                             const std::optional<FrozenScreens>& display)
{
    if (request.backdrop) {
        if (auto frame = request.backdrop->frame(screen))
            return frame;
    }
    return display ? display->frame(screen) : std::nullopt;
}

}  // namespace

CaptureSelectionPresenter::CaptureSelectionPresenter(PlatformBackend& platform, CaptureOverlayPresence& presence,
                                                     CaptureSelectionRequest request,
                                                     std::optional<FrozenScreens> display,
                                                     CaptureSelectionView::Options options,
                                                     std::shared_ptr<CaptureSelectionWindowPool> windows)
    : m_platform(platform)
    , m_presence(presence)
    , m_request(std::move(request))
    , m_display(std::move(display))
    , m_options(options)
    , m_pool(windows ? std::move(windows) : std::make_shared<CaptureSelectionWindowPool>(WindowPlacement(platform)))
{
    // Quitting while the overlay is up must not leave the pointer and keyboard grabbed.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { finish(std::nullopt); });
}

CaptureSelectionPresenter::~CaptureSelectionPresenter()
{
    finish(std::nullopt);
}

QCoro::Task<std::optional<AreaSelectionOutcome>> CaptureSelectionPresenter::present(Screen start, std::vector<Screen> screens)
{
    m_showing = std::make_unique<CaptureOverlayPresence::Showing>(m_presence);
    showWindows(start, screens);
    co_await grabInput();
    co_return co_await m_result;
}

void CaptureSelectionPresenter::showWindows(const Screen& start, const std::vector<Screen>& screens)
{
    std::vector<Screen> ordered{start};
    for (const Screen& screen : screens) {
        if (!(screen == start))
            ordered.push_back(screen);
    }
    for (const Screen& screen : ordered) {
        CaptureSelectionWindow* window = m_pool->take(screen);
        window->setContent(screen, m_request, backdropFor(screen, m_request, m_display), m_options);
        CaptureSelectionView* view = window->selectionView();
        connect(view, &CaptureSelectionView::confirmed, this,
                [this, screen](const QRectF& rect, bool microphone, CaptureSelectionAction action) {
                    // View points to global points: the view covers the monitor.
                    const QRectF global = outwardIntegral(rect.translated(screen.frame.topLeft()));
                    const QRectF clipped = outwardIntegral(global.intersected(screen.frame));
                    finish(AreaSelectionOutcome{CaptureSelection{screen, clipped}, action, microphone});
                });
        connect(view, &CaptureSelectionView::cancelled, this, [this] { finish(std::nullopt); });
        connect(window, &CaptureSelectionWindow::closeRequested, this, [this] { finish(std::nullopt); });
        m_windows.emplace_back(window);
    }
    // Windows kept for monitors that are gone.
    m_pool->releaseIdle();
    // The others first, then the start monitor's on top and focused, so it receives the keyboard.
    for (size_t i = 1; i < m_windows.size(); ++i)
        m_windows[i]->show();
    if (!m_windows.empty()) {
        m_windows.front()->show();
        m_windows.front()->raise();
        m_windows.front()->activateWindow();
        m_windows.front()->selectionView()->setFocus();
    }
}

QCoro::Task<void> CaptureSelectionPresenter::grabInput()
{
    if (m_windows.empty() || !m_platform.grabsInput()) {
        emit shown();
        co_return;
    }
    // A grab needs a viewable window: wait for the server to map it (normally one round trip).
    QPointer<CaptureSelectionWindow> first(m_windows.front());
    co_await ExposureWait::untilExposed(first, selectionMappingBound);
    if (!first || m_result.isDelivered())
        co_return;
    QCoro::Task<std::unique_ptr<InputGrab>> grabbing = m_platform.grabInput(first->winId());
    std::unique_ptr<InputGrab> grab = co_await std::move(grabbing);
    // The overlay may have ended while another program held the devices: then the grab goes at once.
    if (!first || m_result.isDelivered())
        co_return;
    m_grab = std::move(grab);
    first->activateWindow();
    emit shown();
}

void CaptureSelectionPresenter::finish(std::optional<AreaSelectionOutcome> outcome)
{
    if (m_result.isDelivered())
        return;
    m_grab.reset();
    // Hidden and kept for the next overlay; their views go from the event loop, since finish() is usually
    // called from inside one of them.
    for (const QPointer<CaptureSelectionWindow>& window : m_windows) {
        if (window)
            disconnect(window, nullptr, this, nullptr);  // the pool's window serves later showings
        m_pool->giveBack(window);
    }
    m_windows.clear();
    m_showing.reset();
    m_result.deliver(std::move(outcome));
}
