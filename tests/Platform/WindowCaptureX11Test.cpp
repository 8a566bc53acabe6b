// A window's own pixels read without a compositor while another window covers it: the window is redirected for
// the moment, its program is asked to repaint, and it is read once that program has drawn, however long it takes
// within the bound, never after a guessed pause.

#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbWindowCapture.h"
#include "support/AppProcess.h"
#include "support/BareX11Window.h"
#include "support/X11PatternWindow.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace {

const QRect capturedArea(100, 100, 400, 300);
const QRect coverArea(150, 150, 200, 120);
constexpr quint32 green = 0x28a05a;

// The pixels of `image` that are not `colour`.
int otherPixels(const QImage& image, quint32 colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xffffffu) != colour;
    }
    return count;
}

}  // namespace

TEST(WindowCaptureX11Test, ACoveredWindowIsReadOnceItsProgramHasRepaintedIt)
{
    BareX11Window captured(capturedArea, green);
    ASSERT_TRUE(Desktop::waitUntil([&] { return captured.exposed(); }));
    captured.paint();
    X11PatternWindow::Options options;
    options.geometry = coverArea;
    options.overrideRedirect = true;
    X11PatternWindow cover(options);
    ASSERT_TRUE(cover.waitUntilShown());
    captured.exposed();  // what the cover's mapping asked for

    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(connection->hasExtension("Composite"));
    struct Case
    {
        const char* name;
        int answerAfterMs;  // how long the program takes to answer the repaint
    };
    // A program on a busy machine takes a while: longer than any fixed pause would have allowed.
    for (const Case c : {Case {"at once", 0}, Case {"after a while", 300}}) {
        SCOPED_TRACE(c.name);
        QString reason;
        QFuture<QImage> grabbed = QtConcurrent::run([&] {
            return XcbWindowCapture::grab(*connection, captured.id(), capturedArea.size(), &reason);
        });
        ASSERT_TRUE(Desktop::waitUntil([&] { return captured.exposed(); })) << "the capture asks for a repaint";
        if (c.answerAfterMs > 0)
            Desktop::pause(c.answerAfterMs);
        captured.paint();
        const QImage image = grabbed.result();
        ASSERT_FALSE(image.isNull()) << reason.toStdString();
        EXPECT_EQ(image.size(), capturedArea.size());
        EXPECT_EQ(otherPixels(image, green), 0) << "the window's own pixels, none of the cover's";
    }
}

TEST(WindowCaptureX11Test, AWindowWhoseProgramNeverRepaintsIsStillReadAfterABound)
{
    BareX11Window captured(capturedArea, green);
    ASSERT_TRUE(Desktop::waitUntil([&] { return captured.exposed(); }));
    captured.paint();
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    ASSERT_TRUE(connection);
    QString reason;
    // Nobody answers: the read comes once the bound has passed, with what the window then holds.
    const QImage image = XcbWindowCapture::grab(*connection, captured.id(), capturedArea.size(), &reason);
    EXPECT_FALSE(image.isNull()) << reason.toStdString();
}
