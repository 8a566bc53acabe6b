// Large images handed to the running application by links: a file far over the decoded-size limit is refused
// with its size, and one at the limit opens in the editor without the application growing by a gigabyte.
#include "Storage/ImageDecoding.h"

#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/EditorWindows.h"
#include "support/FlatPng.h"
#include "support/ProcessMemory.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace LargeImagesX11 {

// A decoded pixel is counted as 4 bytes, so this is the largest pixel count the decoder's byte
// limit allows. A limit of 160 MiB, for example, gives 41,943,040 pixels.
constexpr qint64 limitPixels = ImageDecoding::defaultMaximumBytes / 4;

// Both arguments go in with one arg() call, so escapes in the encoded path, such as %20 or %2F,
// are never taken for placeholders.
QString fileLink(const QString& command, const QString& path)
{
    return QStringLiteral("vellumix://%1?filepath=%2").arg(command, QString::fromLatin1(QUrl::toPercentEncoding(path)));
}

// Waits for this window's id to go, not its title, so another window with the same title does not
// matter.
bool dismiss(const AppProcess& app, const X11Window& window)
{
    Desktop::click(window.geometry.center());
    Desktop::key(QStringLiteral("Return"));
    return Desktop::waitUntil([&] { return app.windows([&](const X11Window& w) { return w.id == window.id; }).isEmpty(); });
}

TEST(LargeImagesX11Test, AnImageOverTheLimitIsRefusedWithItsSizeByPinAndEditor)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    QTemporaryDir folder;
    const QString huge = folder.filePath(QStringLiteral("huge.png"));
    // 16384 x 16384 is 268,435,456 pixels, 1 GiB at 4 bytes each.
    ASSERT_TRUE(FlatPng::write(huge, 16384, 16384));

    const struct
    {
        const char* command;
        const char* title;
    } cases[] = {{"pin", "Pin failed"}, {"open-annotate", "Annotate failed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(app.sendLink(fileLink(QString::fromLatin1(c.command), huge)));
        const std::optional<X11Window> alert = app.waitForWindowTitled(QString::fromLatin1(c.title), 15000);
        ASSERT_TRUE(alert) << app.log().toStdString();
        QString said;
        // The text is polled, since the title can show before the text is readable; `said` keeps
        // the last reading for the failure message.
        EXPECT_TRUE(Desktop::waitUntil([&] {
            said = AccessibleWindows::texts(app.pid(), QString::fromLatin1(c.title)).join(QLatin1Char(' '));
            return said.contains(QStringLiteral("16384x16384"));
        })) << said.toStdString();
        ASSERT_TRUE(dismiss(app, *alert));
    }
    EXPECT_TRUE(app.windows(EditorWindows::isEditor).isEmpty());
    EXPECT_TRUE(app.isRunning());
}

TEST(LargeImagesX11Test, AnImageAtTheLimitOpensInTheEditorWithinAGigabyte)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    QTemporaryDir folder;
    const QString large = folder.filePath(QStringLiteral("large.png"));
    // The division rounds down, so the picture reaches the limit at most and never passes it.
    ASSERT_TRUE(FlatPng::write(large, 4096, int(limitPixels / 4096)));

    // Resident size now, set against the peak later: copies made and freed while opening still
    // count as growth.
    const qint64 before = ProcessMemory::statusField(app.pid(), "VmRSS");
    ASSERT_GT(before, 0);
    ASSERT_TRUE(app.sendLink(fileLink(QStringLiteral("open-annotate"), large)));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(EditorWindows::isEditor).isEmpty(); }, 30000))
        << app.log().toStdString();
    // Loosely: the picture is 160 MB decoded; the editor's copies of it must stay well within a gigabyte.
    const qint64 growth = ProcessMemory::statusField(app.pid(), "VmHWM") - before;
    // A gigabyte leaves room for about six decoded copies of 160 MB.
    EXPECT_LT(growth, qint64(1) << 30) << growth / (1 << 20) << " MB";
}

}  // namespace LargeImagesX11
