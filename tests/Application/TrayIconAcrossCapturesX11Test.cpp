// The tray icon of a person who takes every kind of capture through the application itself, under two XEmbed tray
// hosts. Hiding our windows for a grab must leave the icon alone: a host does not take back an icon that was
// withdrawn (trayer shrinks it to a pixel, tint2 leaves it unmapped).
#include "support/AppProcess.h"
#include "support/ImageDifference.h"
#include "support/TrayHost.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace TrayIconAcrossCapturesX11 {

using Action = StatusMenuLayout::Action;

bool isThumbnail(const X11Window& window)
{
    // Quick Access thumbnails sit in the bottom right corner and are small.
    return window.geometry.width() < 700 && window.geometry.bottom() > 600 && window.geometry.left() > 1100;
}

class TrayIconAcrossCapturesX11Test : public ::testing::TestWithParam<TrayHost::Kind>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TrayHost::trayIsOwned()) << "the session runs without a tray host of its own";
        ASSERT_TRUE(host.start()) << TrayHost::name(GetParam()).toStdString();
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        // A host may resize the icon once after embedding it.
        Desktop::pause(1000);
        movePointerAway();
        const std::optional<X11Window> icon = app.trayIcon();
        ASSERT_TRUE(icon);
        iconSize = icon->geometry.size();
        iconImage = Desktop::screenshot().copy(icon->geometry);
        // The spare screenshot tool is made ready 1.5 s after the start; the area and window captures use it.
        Desktop::pause(1500);
    }

    static void movePointerAway() { Desktop::xdotool({"mousemove", "700", "500"}); }

    // What a person sees of the icon after `capture`: in the tray, at its size, drawn as before.
    void expectIconAsAtStart(const char* capture)
    {
        SCOPED_TRACE(capture);
        movePointerAway();  // no tooltip over the icon
        std::optional<X11Window> icon;
        EXPECT_TRUE(Desktop::waitUntil([&] {
            icon = app.trayIcon();
            return icon && icon->geometry.size() == iconSize;
        }, 5000)) << "the icon is mapped at " << iconSize.width() << "x" << iconSize.height();
        if (!icon)
            return;
        QString difference;
        Desktop::waitUntil([&] {
            difference = ImageDifference::firstColourDifference(Desktop::screenshot().copy(icon->geometry), iconImage);
            return difference.isEmpty();
        }, 3000);
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    }

    qsizetype thumbnails() const { return app.windows(isThumbnail).size(); }

    TrayHost host{GetParam()};
    AppProcess app;
    QSize iconSize;
    QImage iconImage;
};

TEST_P(TrayIconAcrossCapturesX11Test, TheIconStaysInTheTrayAtItsSizeAfterEveryKindOfCapture)
{
    // Tray > Capture Full Screen: the grab withdraws our windows, and a thumbnail shows the result.
    ASSERT_TRUE(app.chooseTrayRow(Action::captureFullScreen));
    ASSERT_TRUE(Desktop::waitUntil([&] { return thumbnails() == 1; })) << app.log().toStdString();
    expectIconAsAtStart("full screen");

    // Tray > Capture All-in-One freezes the screens (our windows withdrawn for the freeze); Escape leaves it.
    ASSERT_TRUE(app.chooseTrayRow(Action::captureAllInOne));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); })) << "the overlay shows";
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "it takes the input";
    Desktop::key("Escape");
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); })) << "the overlay goes";
    expectIconAsAtStart("all-in-one, then Escape");

    // Tray > Capture Area: the area overlay; Escape leaves it.
    ASSERT_TRUE(app.chooseTrayRow(Action::captureArea));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); })) << "the area overlay shows";
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "it takes the input";
    Desktop::key("Escape");
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); })) << "the area overlay goes";
    expectIconAsAtStart("area, then Escape");

    // Tray > Capture Previous Area repeats the full screen capture: a second thumbnail.
    ASSERT_TRUE(app.chooseTrayRow(Action::capturePreviousArea));
    ASSERT_TRUE(Desktop::waitUntil([&] { return thumbnails() == 2; })) << app.log().toStdString();
    expectIconAsAtStart("previous area");

    // Tray > Capture Window: the window picker; Escape leaves it.
    ASSERT_TRUE(app.chooseTrayRow(Action::captureWindow));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }, 15000)) << "the window picker shows";
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "it takes the input";
    Desktop::key("Escape");
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); })) << "the window picker goes";
    expectIconAsAtStart("window, then Escape");

    EXPECT_EQ(thumbnails(), 2) << "the thumbnails came back after each withdrawal";
}

INSTANTIATE_TEST_SUITE_P(Hosts, TrayIconAcrossCapturesX11Test,
                         ::testing::Values(TrayHost::Kind::trayer, TrayHost::Kind::tint2),
                         [](const ::testing::TestParamInfo<TrayHost::Kind>& host) {
                             return TrayHost::name(host.param).toStdString();
                         });

}  // namespace TrayIconAcrossCapturesX11
