#include "UI/Overlay/OwnWindowsWithdrawal.h"

#include <QApplication>
#include <QCoroTimer>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <functional>
#include <vector>

namespace {

QCoro::Task<OwnWindowsExclusion::Restore> withdrawWhere(std::function<bool(const QWidget&)> accept)
{
    std::vector<QPointer<QWidget>> hidden;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The tray icon lives in the tray host's panel, which is part of the desktop; an XEmbed host does not take
        // an icon back once it was withdrawn (it stays unmapped or shrinks to a pixel).
        if (widget->inherits("QSystemTrayIconSys"))
            continue;
        if (widget->isVisible() && widget->windowHandle() && accept(*widget)) {
            widget->hide();
            hidden.emplace_back(widget);
        }
    }
    if (hidden.empty())
        co_return OwnWindowsExclusion::Restore([] {});
    // The server unmaps at once, but what lay under the windows is repainted by its owners: give them a moment.
    co_await QCoro::sleepFor(std::chrono::milliseconds(60));
    const OwnWindowsExclusion::Restore restore = [hidden] {
        for (const QPointer<QWidget>& widget : hidden) {
            if (widget)
                widget->show();
        }
    };
    co_return restore;
}

}  // namespace

namespace OwnWindowsWithdrawal {

QCoro::Task<OwnWindowsExclusion::Restore> withdraw()
{
    return withdrawWhere([](const QWidget&) { return true; });
}

QCoro::Task<OwnWindowsExclusion::Restore> withdrawOverlapping(QRect regionInRoot)
{
    return withdrawWhere([regionInRoot](const QWidget& widget) { return widget.frameGeometry().intersects(regionInRoot); });
}

}  // namespace OwnWindowsWithdrawal
