// Thumbnails in a tiling Wayland desktop that focuses and places every new window itself (sway): each capture's
// thumbnail floats in a slot of its own at the bottom-right corner, stacked, and the keyboard stays with the window
// that had it. The captures' pictures come from the test's stand-in Screenshot portal; the windows are read from the
// compositor's tree.
#include "support/StandInPortalApp.h"
#include "support/TypedIntoWindow.h"
#include "support/WaylandSession.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using WaylandSession::Window;

bool isThumbnail(const Window& window)
{
    return window.rect.width() >= 200 && window.rect.width() <= 240 && window.rect.height() >= 150
        && window.rect.height() <= 185;
}

}  // namespace

TEST(ThumbnailsWaylandTest, EachThumbnailTakesASlotOfItsOwnAndLeavesTheKeyboardWhereItWas)
{
    const TypedIntoWindow typedInto;
    ASSERT_TRUE(typedInto.waitUntilFocused());

    StandInPortalApp session;
    AppProcess& app = session.process();
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(60, 140, 200));
    const QString file = app.homePath() + QStringLiteral("/portal-shot.png");
    ASSERT_TRUE(picture.save(file));
    session.portal().answer(0, QUrl::fromLocalFile(file).toString());
    ASSERT_TRUE(session.launch()) << app.log().toStdString();

    const QRect output = WaylandSession::screenshot().rect();
    ASSERT_FALSE(output.isEmpty());
    QList<Window> thumbnails;
    for (int count = 1; count <= 2; ++count) {
        ASSERT_TRUE(session.sendLink(QStringLiteral("vellumix://capture-fullscreen")));
        ASSERT_TRUE(Desktop::waitUntil([&] { return app.historyImages().size() == count; }, 15000))
            << app.log().toStdString();
        ASSERT_TRUE(Desktop::waitUntil([&] {
            thumbnails.clear();
            for (const Window& window : WaylandSession::windows(app.pid())) {
                if (isThumbnail(window))
                    thumbnails.append(window);
            }
            return thumbnails.size() == count;
        }, 15000)) << count << " thumbnail(s) expected, " << thumbnails.size() << " seen";
        EXPECT_TRUE(typedInto.waitUntilFocused()) << "after capture " << count;
    }
    for (const Window& thumbnail : thumbnails) {
        EXPECT_TRUE(thumbnail.floating);
        EXPECT_FALSE(thumbnail.focused);
        // In the bottom-right corner, inset from its edges.
        EXPECT_NEAR(thumbnail.rect.right(), output.right() - 16, 4) << thumbnail.title.toStdString();
        EXPECT_GT(thumbnail.rect.top(), output.height() / 2) << thumbnail.title.toStdString();
    }
    // Stacked, one above the other, not piled at one spot.
    ASSERT_EQ(thumbnails.size(), 2);
    EXPECT_GE(std::abs(thumbnails[0].rect.top() - thumbnails[1].rect.top()), 165);
}
