#include "UI/Overlay/OwnWindowsWithdrawal.h"

#include <QApplication>
#include <QImage>
#include <QCoroTimer>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <functional>
#include <vector>

namespace {

constexpr std::chrono::milliseconds repaintPoll{20};
constexpr std::chrono::milliseconds repaintBound{1000};

// Whether every part of `before` that our windows covered (`covered`, in the image's coordinates) shows something
// else in `after`: the windows under them have painted there.
bool repaintedEverywhere(const QImage& before, const QImage& after, const std::vector<QRect>& covered)
{
    if (before.size() != after.size())
        return true;
    for (const QRect& area : covered) {
        bool changed = false;
        for (int y = area.top(); y <= area.bottom() && !changed; ++y) {
            for (int x = area.left(); x <= area.right() && !changed; ++x)
                changed = (before.pixel(x, y) & 0xffffff) != (after.pixel(x, y) & 0xffffff);
        }
        if (!changed)
            return false;
    }
    return true;
}

QCoro::Task<OwnWindowsExclusion::Restore> withdrawWhere(std::function<bool(const QWidget&)> accept,
                                                        QRect region = {}, std::function<QImage()> sampleRegion = {})
{
    const QImage before = sampleRegion ? sampleRegion() : QImage();
    std::vector<QRect> covered;
    std::vector<QPointer<QWidget>> hidden;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The tray icon lives in the tray host's panel, which is part of the desktop; an XEmbed host does not take
        // an icon back once it was withdrawn (it stays unmapped or shrinks to a pixel).
        if (widget->inherits("QSystemTrayIconSys"))
            continue;
        if (widget->isVisible() && widget->windowHandle() && accept(*widget)) {
            covered.push_back(widget->frameGeometry().intersected(region).translated(-region.topLeft()));
            widget->hide();
            hidden.emplace_back(widget);
        }
    }
    if (hidden.empty())
        co_return OwnWindowsExclusion::Restore([] {});
    // The server unmaps at once, but what lay under the windows is repainted by its owners: give them a moment, and
    // where the region is watched, until it shows their pixels instead of ours (a busy owner takes longer).
    co_await QCoro::sleepFor(std::chrono::milliseconds(60));
    if (!before.isNull()) {
        for (auto waited = std::chrono::milliseconds(0); waited < repaintBound; waited += repaintPoll) {
            if (repaintedEverywhere(before, sampleRegion(), covered))
                break;
            co_await QCoro::sleepFor(repaintPoll);
        }
    }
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

QCoro::Task<OwnWindowsExclusion::Restore> withdrawOverlapping(QRect regionInRoot, std::function<QImage()> sampleRegion)
{
    return withdrawWhere([regionInRoot](const QWidget& widget) { return widget.frameGeometry().intersects(regionInRoot); },
                         regionInRoot, std::move(sampleRegion));
}

}  // namespace OwnWindowsWithdrawal
