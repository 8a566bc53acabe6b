#include "UI/Overlay/CaptureWindowPicker.h"

#include "Capture/Overlay/CaptureWindowHitTest.h"
#include "Platform/InputGrab.h"
#include "Platform/PlatformBackend.h"
#include "UI/Overlay/WindowPickerWindow.h"
#include "UI/WindowPlacement.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QPointer>
#include <QWindow>

#include <chrono>

CaptureWindowPicker::CaptureWindowPicker(PlatformBackend& platform, std::vector<Screen> screens, FrozenScreens frozen,
                                         std::vector<ContentWindow> windows, qint64 ownProcessID)
    : m_platform(platform)
    , m_screens(std::move(screens))
    , m_contentWindows(std::move(windows))
    , m_ownProcessID(ownProcessID)
    , m_primaryRoot(m_screens.empty() ? Rect() : m_screens.front().rootFrame)
{
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { finish(std::nullopt); });
    QPointer<CaptureWindowPicker> self(this);
    const WindowPlacement placement(platform);
    for (const Screen& screen : m_screens) {
        auto window = std::make_unique<WindowPickerWindow>(placement, screen, frozen.frame(screen));
        window->windowAtRoot = [self](const QPointF& root) {
            return self ? self->windowAtRoot(root) : std::nullopt;
        };
        window->rootRectOf = [self](const ContentWindow& content) {
            if (!self)
                return QRect();
            const Rect& f = content.frame;
            return QRect(int(f.minX() + self->m_primaryRoot.minX()), int(f.minY() + self->m_primaryRoot.minY()),
                         int(f.width()), int(f.height()));
        };
        window->onPick = [self](const ContentWindow& content) {
            if (self)
                self->finish(content);
        };
        window->onCancel = [self] {
            if (self)
                self->finish(std::nullopt);
        };
        m_windows.push_back(std::move(window));
    }
}

CaptureWindowPicker::~CaptureWindowPicker()
{
    finish(std::nullopt);
}

std::optional<ContentWindow> CaptureWindowPicker::windowAtRoot(const QPointF& rootPosition) const
{
    const Point topLeft(rootPosition.x() - m_primaryRoot.minX(), rootPosition.y() - m_primaryRoot.minY());
    return CaptureWindowHitTest::windowAt(topLeft, m_contentWindows, m_ownProcessID);
}

QCoro::Task<std::optional<ContentWindow>> CaptureWindowPicker::pick()
{
    m_showing = std::make_unique<CaptureOverlayPresence::Showing>();
    for (const auto& window : m_windows)
        window->show();
    if (!m_windows.empty()) {
        WindowPickerWindow* first = m_windows.front().get();
        first->raise();
        first->activateWindow();
        first->setFocus();
        if (m_platform.grabsInput()) {
            QPointer<WindowPickerWindow> guard(first);
            for (int attempt = 0; attempt < 200 && guard && !m_result.isDelivered(); ++attempt) {
                if (guard->windowHandle() && guard->windowHandle()->isExposed())
                    break;
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            }
            if (guard && !m_result.isDelivered())
                m_grab = m_platform.grabInput(guard->winId());
        }
    }
    emit shown();
    co_return co_await m_result;
}

void CaptureWindowPicker::finish(std::optional<ContentWindow> window)
{
    if (m_result.isDelivered())
        return;
    m_grab.reset();
    for (auto& picker : m_windows) {
        picker->hide();
        picker.release()->deleteLater();
    }
    m_windows.clear();
    m_showing.reset();
    m_result.deliver(std::move(window));
}
