// A person takes a scrolling capture of a tall terminal on a desktop with a panel along the bottom of the screen:
// the control panel's hints ("Move the cursor…" while Auto Scroll waits, "Reached the end…" at the page's end)
// must be where the person can read them: on the screen, inside the work area the panel leaves free, and off the
// captured area (which the capture would otherwise grab, or cut them out of).
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarLayout.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"
#include "support/AppProcess.h"
#include "support/DesktopPanel.h"
#include "support/OverlayX11Session.h"
#include "support/TerminalWindow.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace ScrollingHintOnScreenX11 {

using Action = StatusMenuLayout::Action;

// Lines that differ in length and wording, as a log does.
QString writePage(const QTemporaryDir& folder, int lines)
{
    static const char* const words[] = {"panel", "hint", "badge", "region", "page", "line", "screen", "work", "area"};
    QString text;
    for (int line = 1; line <= lines; ++line) {
        text += QStringLiteral("%1:").arg(line, 4);
        for (int w = 0; w < 1 + (line * 7) % 9; ++w)
            text += QLatin1Char(' ') + QLatin1String(words[(line * 5 + w * 3) % int(std::size(words))]);
        text += QLatin1Char('\n');
    }
    const QString path = folder.filePath(QStringLiteral("page.txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return path;
}

// The control panel's window (its size is the view's strip) and where its Auto Scroll button shows on the root.
struct PanelOnScreen
{
    QRect window;
    QPoint autoScroll;
};

std::optional<PanelOnScreen> controlPanel(const AppProcess& app)
{
    ScrollingCaptureControlPanelView probe(true);
    const QSize strip = ScrollingCaptureControlPanelView::stripSize(
        OverlayToolbarLayout::barSize(probe.toolbarItems()), int(2 * ScrollingCaptureOverlayLayout::panelWidth));
    const QList<X11Window> found =
        app.windows([&](const X11Window& w) { return w.overrideRedirect && w.geometry.size() == strip; });
    if (found.isEmpty())
        return std::nullopt;
    probe.setAttribute(Qt::WA_DontShowOnScreen);
    probe.resize(strip);
    probe.show();
    const QWidget* button = probe.autoScrollButton();
    return PanelOnScreen{found.first().geometry,
                         found.first().geometry.topLeft() + button->mapTo(&probe, button->rect().center())};
}

// What a person can read of the panel's window: only the part inside the work area and off the captured area
// (with its outline) counts; the rest is blacked out before reading.
QString readableAroundTheRegion(const QRect& panelWindow, const QRect& workArea, const QRect& region)
{
    QImage shot = Desktop::screenshot().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&shot);
    QRegion hidden(shot.rect());
    hidden -= QRegion(workArea);
    hidden += QRegion(region.adjusted(-2, -2, 2, 2));
    for (const QRect& rect : hidden)
        painter.fillRect(rect, Qt::black);
    painter.end();
    return Desktop::readText(shot.copy(panelWindow.intersected(shot.rect()))).simplified();
}

TEST(ScrollingHintOnScreenX11Test, HintsOfATallAreaShowInTheWorkAreaOffTheArea)
{
    DesktopPanel panel;
    ASSERT_TRUE(panel.start()) << "the panel reserves its strip";
    const QRect workArea = DesktopPanel::workArea();
    ASSERT_LT(workArea.height(), DesktopPanel::screen().height());

    QTemporaryDir folder;
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // About 1200 x 900 pixels of text near the top of the screen: under it there is room for the toolbar alone.
    TerminalWindow terminal(writePage(folder, 180), 200, 69, QPoint(360, 10), TerminalWindow::Shows::throughPager);
    ASSERT_TRUE(terminal.waitUntilShown());
    const QRect region = terminal.textArea();
    ASSERT_GE(region.height(), 880);

    ASSERT_TRUE(app.chooseTrayRow(Action::captureScrolling));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return !app.windows([](const X11Window& w) { return w.geometry.width() >= 1920 && w.geometry.height() >= 1080; })
                    .isEmpty();
    }));
    ASSERT_TRUE(Desktop::waitUntilInputTaken());
    Desktop::drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
    Desktop::key(QStringLiteral("Return"));
    std::optional<PanelOnScreen> shown;
    ASSERT_TRUE(Desktop::waitUntil([&] { return (shown = controlPanel(app)).has_value(); })) << app.log().toStdString();

    // Auto Scroll pressed on the panel, outside the area: it waits for the pointer, and says so.
    Desktop::click(shown->autoScroll);
    QString text;
    const bool waitingShown = Desktop::waitUntil([&] {
        text = readableAroundTheRegion(shown->window, workArea, region);
        return text.contains(QStringLiteral("Move the cursor into the capture area"));
    }, 15000);
    OverlayX11Session::saveScreenshot(QStringLiteral("scrolling-hint-waiting"));
    EXPECT_TRUE(waitingShown) << "what can be read: " << text.toStdString();

    // In the area the page scrolls until Auto Scroll ends, and the panel says how it ended where it can be read
    // (how well the page is stitched is not this test's matter).
    Desktop::xdotool({"mousemove", QString::number(region.center().x()), QString::number(region.center().y())});
    const QStringList endings{QStringLiteral("Reached the end"), QStringLiteral("Lost track"),
                              QStringLiteral("can't be auto-scrolled"), QStringLiteral("length limit")};
    const bool endShown = Desktop::waitUntil([&] {
        text = readableAroundTheRegion(shown->window, workArea, region);
        return std::any_of(endings.begin(), endings.end(), [&](const QString& ending) { return text.contains(ending); });
    }, 120000);
    OverlayX11Session::saveScreenshot(QStringLiteral("scrolling-hint-end"));
    EXPECT_TRUE(endShown) << "what can be read: " << text.toStdString() << "\n" << app.log().toStdString();
}

}  // namespace ScrollingHintOnScreenX11
