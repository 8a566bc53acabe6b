// The tests' own reading of the screen on a real X server: the pixels of exactly the area asked for, cut to the
// screen, read anew each time through the shared memory it keeps, whichever size of area came before.

#include "support/ScreenReader.h"
#include "support/X11PatternWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QRect kWindow(40, 30, 640, 480);

X11PatternWindow::Options coverOf(const QString& title)
{
    X11PatternWindow::Options options;
    options.geometry = kWindow;
    options.overrideRedirect = true;
    options.title = title;
    return options;
}

}  // namespace

TEST(ScreenReaderX11Test, ReadsExactlyTheAreaAskedForCutToTheScreenAndAnewEachTime)
{
    auto first = std::make_unique<X11PatternWindow>(coverOf(QStringLiteral("First")));
    ASSERT_TRUE(first->waitUntilShown());
    const QImage pattern = first->pattern();

    // A small area first, then the whole screen: the memory kept for the small one does not cut the large one.
    const QRect part(kWindow.x() + 101, kWindow.y() + 57, 33, 17);
    EXPECT_EQ(ScreenReader::read(part), pattern.copy(part.translated(-kWindow.topLeft())));
    const QImage screen = ScreenReader::read(QRect(0, 0, 65535, 65535));
    ASSERT_FALSE(screen.isNull());
    ASSERT_GE(screen.width(), kWindow.right() + 100);
    EXPECT_EQ(screen.copy(kWindow), pattern);

    const QRect onScreen(QPoint(0, 0), screen.size());
    struct Case
    {
        const char* what;
        QRect area;
    };
    const Case cases[] = {
        {"the window", kWindow},
        {"an odd part of it", part},
        {"over the top left corner of the screen", QRect(-20, -10, 100, 80)},
        {"over the bottom right corner of the screen", QRect(onScreen.right() - 30, onScreen.bottom() - 20, 90, 70)},
        {"a row", QRect(0, kWindow.y() + 5, onScreen.width(), 1)},
    };
    for (const Case& c : cases) {
        const QImage read = ScreenReader::read(c.area);
        EXPECT_EQ(read.size(), c.area.intersected(onScreen).size()) << c.what;
        EXPECT_EQ(read, screen.copy(c.area.intersected(onScreen))) << c.what;
    }
    EXPECT_TRUE(ScreenReader::read(QRect(onScreen.right() + 1, 0, 50, 50)).isNull()) << "an area off the screen";

    // Another picture in the same place is read as it is now, not as the memory last held it.
    X11PatternWindow second(coverOf(QStringLiteral("Second")));
    ASSERT_TRUE(second.waitUntilShown());
    first.reset();
    ASSERT_NE(second.pattern(), pattern);
    EXPECT_EQ(ScreenReader::read(kWindow), second.pattern());
    EXPECT_EQ(ScreenReader::read(part), second.pattern().copy(part.translated(-kWindow.topLeft())));
}
