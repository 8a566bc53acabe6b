/*
 * Drives a scrolling capture from outside the application: it selects the region, locates the
 * control panel's buttons, reads the panel's text off the screen and picks up the stitched picture
 * from the history folder. Button positions come from laying out the same panel view in this
 * process, off the screen, and moving its coordinates to where the real panel stands. The Buttons
 * found that way serve the later steps, which read the panel or click at a point.
 */
#include "support/ScrollingCapturePanel.h"

#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarLayout.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace ScrollingCapturePanel {
namespace {

QStringList historyImages(const AppProcess& app)
{
    const QDir images(QDir(app.dataDir()).filePath(QStringLiteral("History/images")));
    QStringList paths;
    for (const QFileInfo& file : images.entryInfoList({QStringLiteral("*.png")}, QDir::Files))
        paths << file.filePath();
    return paths;
}

bool coversTheScreen(const X11Window& window)
{
    return window.geometry.width() >= 1920 && window.geometry.height() >= 1080;
}

// The panel as it shows on the screen, black where its window's shape lets what lies behind show through.
QImage panelAsShown(const Buttons& buttons)
{
    QImage shot = Desktop::screenshot(buttons.panel);
    // Buttons from inBar() carry window 0, so there is no shape to ask for and the picture is
    // returned unmasked.
    if (buttons.window == 0 || shot.isNull())
        return shot;
    // The picture holds only the part of the window on the screen, which may reach past its top or left edge.
    const QPoint cutOff(std::max(0, -buttons.panel.x()), std::max(0, -buttons.panel.y()));
    // The shape counts from the window's corner, the picture from its first visible pixel. A panel
    // at x = -30 lost 30 columns, so its shape moves 30 to the left.
    const QRegion shown = X11Windows::shape(buttons.window).translated(-cutOff);
    QImage own(shot.size(), QImage::Format_RGB32);
    own.fill(Qt::black);
    QPainter painter(&own);
    painter.setClipRegion(shown);
    painter.drawImage(0, 0, shot);
    painter.end();
    return own;
}

}  // namespace

const QStringList stoppedShortHints{QStringLiteral("Lost track"), QStringLiteral("length limit"),
                                    QStringLiteral("stopped unexpectedly"), QStringLiteral("auto-scrolled"),
                                    QStringLiteral("page repeats")};

bool waitUntilItSays(const Buttons& buttons, const std::function<bool(const QString&)>& enough, QString& said,
                     int boundMs)
{
    // `said` is overwritten on every try, so after a timeout it holds the last text read, ready
    // for a failure message.
    return Desktop::waitUntil([&] {
        said = Desktop::readText(panelAsShown(buttons)).simplified();
        return enough(said);
    }, boundMs);
}

bool saysItStopped(const QString& said)
{
    return said.contains(QStringLiteral("Reached the end"))
        || std::any_of(stoppedShortHints.begin(), stoppedShortHints.end(),
                       [&](const QString& hint) { return said.contains(hint); });
}

std::optional<Buttons> find(const QList<X11Window>& windows)
{
    ScrollingCaptureControlPanelView probe(true);
    const QSize strip = ScrollingCaptureControlPanelView::stripSize(
        OverlayToolbarLayout::barSize(probe.toolbarItems()), int(2 * ScrollingCaptureOverlayLayout::panelWidth));
    for (const X11Window& window : windows) {
        // The size must match exactly, and the first window that has it is taken.
        if (window.geometry.size() != strip)
            continue;
        // Set before show(), which then lays out the buttons without putting a window on the
        // screen.
        probe.setAttribute(Qt::WA_DontShowOnScreen);
        probe.resize(strip);
        probe.show();
        const auto onRoot = [&](QWidget* button) {
            // A button at (12, 8) in the probe, with the window at (500, 900), is at (512, 908) on
            // the root.
            return QRect(window.geometry.topLeft() + button->mapTo(&probe, QPoint(0, 0)), button->size());
        };
        return Buttons{onRoot(probe.autoScrollButton()), onRoot(probe.cancelButton()), onRoot(probe.doneButton()),
                       window.geometry, window.id};
    }
    return std::nullopt;
}

std::optional<Buttons> inBar(const QRect& bar)
{
    ScrollingCaptureControlPanelView probe(true);
    if (bar.size() != OverlayToolbarLayout::barSize(probe.toolbarItems()))
        return std::nullopt;
    probe.setAttribute(Qt::WA_DontShowOnScreen);
    probe.resize(ScrollingCaptureControlPanelView::stripSize(bar.size(),
                                                             int(2 * ScrollingCaptureOverlayLayout::panelWidth)));
    probe.show();
    // Read after show(), once the layout has placed the bar. A bar seen at (600, 900) that sits at
    // (100, 40) in the probe puts the panel's origin at (500, 860).
    const QPoint origin = bar.topLeft() - probe.barFrame().topLeft();
    const auto onScreen = [&](QWidget* button) {
        return QRect(origin + button->mapTo(&probe, QPoint(0, 0)), button->size());
    };
    return Buttons{onScreen(probe.autoScrollButton()), onScreen(probe.cancelButton()), onScreen(probe.doneButton()),
                   QRect(origin, probe.size()), 0};
}

std::optional<Buttons> waitFor(const AppProcess& app)
{
    std::optional<Buttons> buttons;
    Desktop::waitUntil([&] {
        // Only windows that bypass the window manager are considered, which keeps an ordinary
        // window of the same size out.
        buttons = find(app.windows([](const X11Window& w) { return w.overrideRedirect; }));
        return buttons.has_value();
    });
    return buttons;
}

// The drag ends one pixel beyond bottomRight(), which in a QRect is the last pixel inside: a 200 x
// 150 region at (100, 100) has it at (299, 249), so the release is at (300, 250).
bool selectRegion(AppProcess& app, const QRect& region)
{
    if (!app.chooseTrayRow(StatusMenuLayout::Action::captureScrolling))
        return false;
    // The order matters: a drag begun before the overlay is up and takes input would not reach it.
    if (!Desktop::waitUntil([&] { return !app.windows(coversTheScreen).isEmpty(); }) || !Desktop::waitUntilInputTaken())
        return false;
    // What follows the drag comes after its release in the overlay's own queue of input.
    return Desktop::drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
}

QImage keptAtDone(const AppProcess& app, QPoint done, int minimumHeight, int boundMs)
{
    // Listed before the click, so pictures of earlier captures are never returned.
    const QStringList before = historyImages(app);
    Desktop::click(done);
    QImage stitched;
    Desktop::waitUntil([&] {
        for (const QString& path : historyImages(app)) {
            if (before.contains(path))
                continue;
            const QImage image(path);
            // A file that does not load yet is tried again on the next round. The height must
            // exceed the minimum: with 400, a picture 400 high is passed over and one of 401 is
            // kept.
            if (!image.isNull() && image.height() > minimumHeight)
                stitched = image;
        }
        return !stitched.isNull();
    }, boundMs);
    return stitched;
}

}  // namespace ScrollingCapturePanel
