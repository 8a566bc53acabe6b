#include "UI/Overlay/OwnWindowsWithdrawal.h"

#include "Platform/LogCategories.h"
#include "Platform/PlatformBackend.h"
#include "Platform/WindowWithdrawalWatch.h"
#include "UI/FrontOfOverlays.h"
#include "Utilities/DetachedTask.h"

#include <QApplication>
#include <QCoroTimer>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// How long the server's word is waited for: a busy owner of the windows beneath may take a while to repaint.
constexpr std::chrono::milliseconds withdrawalBound{2000};
// Before a still capture or the area overlay, which a person waits for: once our windows are off the screen, the
// programs beneath get only this long to repaint what ours covered (an idle one takes a few milliseconds; a busy
// machine must not hold the capture for seconds).
constexpr std::chrono::milliseconds repaintGrace{100};

// What a withdrawal waits for once our windows are hidden.
enum class Confirmation {
    unmappedThenBriefRepaint,  // a picture taken at once: our windows gone, the rest only briefly
    repainted,                 // a stream's first frame: nothing of ours may show in it
};

bool confirm(WindowWithdrawalWatch& watch, Confirmation confirmation)
{
    if (confirmation == Confirmation::repainted)
        return watch.waitUntilWithdrawn(withdrawalBound);
    if (!watch.waitUntilUnmapped(withdrawalBound))
        return false;
    watch.waitUntilWithdrawn(repaintGrace);
    return true;
}
// Where the server gives no notices (a Wayland session), a short pause for the compositor.
constexpr std::chrono::milliseconds pauseWithoutNotices{60};

// Where the display server shows the window's frame. Qt's own idea of it can be out of date: a notice Qt handles
// while the window manager frames the window again (at each show) may leave it believing the window stands in the
// frame's interim corner. Nothing where the compositor puts our windows where its own rules say and tells no
// program where (Wayland): there a window's own geometry says nothing.
std::optional<QRect> frameOnScreen(PlatformBackend& platform, const QWidget& widget)
{
    const QRect believed = widget.frameGeometry();
    if (const std::optional<QPoint> actual = platform.windowPosition(quint64(widget.winId())))
        return believed.translated(*actual - widget.geometry().topLeft());
    if (!platform.placesOwnWindows())
        return std::nullopt;
    return believed;
}

// Which of `windows` has the keyboard, as the window manager says: Qt hears that it moved the keyboard only once it
// has handled the notice, which on a busy machine may be after the shortcut (read on a connection of its own) that
// starts the withdrawal. Qt's word where the window manager names none of them: it says nothing (Wayland), or it
// has not caught up with a focus given back without it (an overlay's grab hands the keyboard back itself).
const QWidget* withTheKeyboard(PlatformBackend& platform, const std::vector<QWidget*>& windows)
{
    const std::optional<quint64> active = platform.activeWindow();
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [&active](const QWidget* window) { return active && quint64(window->winId()) == *active; });
    return it != windows.end() ? *it : QApplication::activeWindow();
}

QCoro::Task<OwnWindowsExclusion::Restore> withdrawWhere(PlatformBackend& platform, QThreadPool& waits,
                                                        Confirmation confirmation,
                                                        std::function<bool(const QWidget&)> accept, QRect region = {})
{
    std::vector<QWidget*> chosen;
    std::vector<quint64> ids;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The tray icon lives in the tray host's panel, which is part of the desktop; an XEmbed host does not take
        // an icon back once it was withdrawn (it stays unmapped or shrinks to a pixel).
        if (widget->inherits("QSystemTrayIconSys"))
            continue;
        if (widget->isVisible() && widget->windowHandle() && accept(*widget)) {
            chosen.push_back(widget);
            ids.push_back(quint64(widget->winId()));
        }
    }
    if (chosen.empty())
        co_return OwnWindowsExclusion::Restore([] {});
    // Watching starts before the first window is hidden, so that no notice of the server's is missed.
    const std::shared_ptr<WindowWithdrawalWatch> watch = platform.watchWindowWithdrawal(ids, region);
    const QWidget* focused = withTheKeyboard(platform, chosen);
    std::vector<QPointer<QWidget>> hidden;
    std::vector<std::pair<QPointer<QMenu>, QPoint>> menuPlaces;
    for (QWidget* widget : chosen) {
        if (auto* menu = qobject_cast<QMenu*>(widget))
            menuPlaces.emplace_back(menu, menu->pos());
        else
            hidden.emplace_back(widget);
        widget->hide();
    }
    // The window manager gives the focus to a window it maps: the one that had it comes back last.
    std::stable_partition(hidden.begin(), hidden.end(),
                          [focused](const QPointer<QWidget>& widget) { return widget != focused; });
    if (watch) {
        // The watch's waits block: they run on a worker, and the main thread goes on meanwhile.
        QCoro::Task<bool> confirming =
            DetachedTask::run<bool>(waits, [watch, confirmation] { return confirm(*watch, confirmation); });
        if (!co_await std::move(confirming))
            qCWarning(lcCapture) << "The display server did not confirm our windows withdrawn in time";
    } else {
        co_await QCoro::sleepFor(pauseWithoutNotices);
    }
    const OwnWindowsExclusion::Restore restore = [hidden, menuPlaces = std::move(menuPlaces)] {
        for (const QPointer<QWidget>& widget : hidden) {
            if (widget)
                FrontOfOverlays::showAgain(widget);
        }
        // A menu the person had open (the tray menu) opens again where it stood, as a menu opens, and after the
        // other windows: showing a window of ours closes an open menu.
        for (const auto& [menu, place] : menuPlaces) {
            if (menu)
                menu->popup(place);
        }
    };
    co_return restore;
}

}  // namespace

namespace OwnWindowsWithdrawal {

QCoro::Task<OwnWindowsExclusion::Restore> withdraw(PlatformBackend& platform, QThreadPool& waits)
{
    return withdrawWhere(platform, waits, Confirmation::unmappedThenBriefRepaint, [](const QWidget&) { return true; });
}

QCoro::Task<OwnWindowsExclusion::Restore> withdrawOverlapping(PlatformBackend& platform, QThreadPool& waits,
                                                              QRect regionInRoot)
{
    return withdrawWhere(
        platform, waits, Confirmation::repainted,
        [&platform, regionInRoot](const QWidget& widget) {
            // A window whose place is not known may cover the region.
            const std::optional<QRect> frame = frameOnScreen(platform, widget);
            return !frame || frame->intersects(regionInRoot);
        },
        regionInRoot);
}

}  // namespace OwnWindowsWithdrawal
