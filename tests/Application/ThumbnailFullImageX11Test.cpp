// The Quick Access thumbnail of the running application keeps only a small picture of its capture; what a person
// takes from it (Copy, Annotate) is still the whole capture, pixel for pixel, read back from the history.
#include "support/AppProcess.h"
#include "support/ImageDifference.h"
#include "support/QuickAccessWindows.h"
#include "support/X11PatternWindow.h"

#include <QProcess>

#include <algorithm>

#include <gtest/gtest.h>

namespace ThumbnailFullImageX11 {

using Action = StatusMenuLayout::Action;
using ImageDifference::firstColourDifference;

// The PNG on the clipboard, once there is one.
QImage clipboardImage()
{
    QImage image;
    Desktop::waitUntil([&] {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
        xclip.waitForFinished(5000);
        const QByteArray png = xclip.readAllStandardOutput();
        image = QImage::fromData(png, "PNG");
        return !image.isNull();
    }, 15000);
    return image;
}

bool isEditor(const X11Window& window)
{
    return window.geometry.width() >= 900 && window.geometry.height() >= 500 && !window.overrideRedirect;
}

class ThumbnailFullImageX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fine detail over most of the screen, which a thumbnail-sized picture cannot keep; a managed window, so
        // that the tray and the thumbnails stay above it.
        X11PatternWindow::Options options;
        options.geometry = QRect(0, 40, 1400, 900);
        options.title = QStringLiteral("Pattern");
        pattern = std::make_unique<X11PatternWindow>(options);
        ASSERT_TRUE(pattern->waitUntilShown());
        ASSERT_TRUE(app.start()) << app.log().toStdString();
    }

    // Tray > Capture Full Screen; the thumbnail's frame once the capture is in the history (the thumbnail then
    // holds only its display picture).
    QRect captureAndWaitForHistory(qsizetype count)
    {
        EXPECT_TRUE(app.chooseTrayRow(Action::captureFullScreen));
        EXPECT_TRUE(Desktop::waitUntil([&] {
            const QList<QImage> images = app.historyImages();
            return images.size() == count && !images.last().isNull();
        }, 15000)) << app.log().toStdString();
        const QList<X11Window> shown = app.waitForWindows([](const QList<X11Window>& windows) {
            return std::any_of(windows.begin(), windows.end(), QuickAccessWindows::isThumbnail);
        });
        const auto thumbnail = std::find_if(shown.begin(), shown.end(), QuickAccessWindows::isThumbnail);
        if (thumbnail == shown.end()) {
            QString listed;
            for (const X11Window& window : app.windows())
                listed += QStringLiteral("%1,%2 %3x%4; ").arg(window.geometry.x()).arg(window.geometry.y())
                              .arg(window.geometry.width()).arg(window.geometry.height());
            Desktop::screenshot().save(QStringLiteral("/tmp/vx-thumbnail-missing.png"));
            ADD_FAILURE() << "a thumbnail shows; the application's windows: " << listed.toStdString();
            return {};
        }
        return thumbnail->geometry;
    }

    // The capture shows the pattern wherever nothing of ours covered it (thumbnails sit bottom right).
    void expectPatternPixels(const QImage& image)
    {
        ASSERT_EQ(image.size(), QSize(1920, 1080));
        const QRect shown = pattern->rootGeometry().intersected(image.rect());
        ASSERT_GE(shown.width() * shown.height(), 1000 * 700);
        const QString difference =
            firstColourDifference(image.copy(shown), pattern->pattern().copy(shown.translated(-pattern->rootGeometry().topLeft())));
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    }

    std::unique_ptr<X11PatternWindow> pattern;
    AppProcess app;
};

TEST_F(ThumbnailFullImageX11Test, CopyAndAnnotateFromTheThumbnailGiveTheWholeCapture)
{
    // Copy: the pill at the top of the centre, under the pointer's hover layer.
    const QRect first = captureAndWaitForHistory(1);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(Desktop::hover(first)) << "the buttons fade in under the pointer";
    ASSERT_TRUE(Desktop::click(QPoint(first.center().x(), first.top() + 60)));
    const QImage copied = clipboardImage();
    expectPatternPixels(copied);
    const QString copyDifference = firstColourDifference(copied, app.historyImages().first());
    EXPECT_TRUE(copyDifference.isEmpty()) << "the history's image: " << copyDifference.toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(QuickAccessWindows::isThumbnail).isEmpty(); }))
        << "Copy dismisses the thumbnail";

    // Annotate: the bottom-left corner button opens the editor on the capture; its Ctrl+C copies what it holds.
    QProcess clear;
    clear.start(QStringLiteral("sh"), {"-c", "printf x | xclip -selection clipboard"});
    clear.waitForFinished(5000);
    const QRect second = captureAndWaitForHistory(2);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(Desktop::hover(second)) << "the buttons fade in under the pointer";
    ASSERT_TRUE(Desktop::click(QPoint(second.left() + 22, second.top() + 143)));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(isEditor).isEmpty(); }, 15000))
        << "the editor opens\n" << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntilFocused(app.windows(isEditor).first().id)) << "the editor takes the keyboard";
    Desktop::key(QStringLiteral("ctrl+c"));
    const QImage edited = clipboardImage();
    expectPatternPixels(edited);
    const QString editorDifference = firstColourDifference(edited, app.historyImages().last());
    EXPECT_TRUE(editorDifference.isEmpty()) << "the history's image: " << editorDifference.toStdString();
}

}  // namespace ThumbnailFullImageX11
