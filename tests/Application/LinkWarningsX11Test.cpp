// Warnings that links raise (a region with no width, a display that is not there, a file that cannot be opened, a
// desktop whose icons cannot be hidden) are answered while the application goes on: a script's next link waits for
// the person to close the warning, and only then is its capture taken, never under the box.
#include "support/AppProcess.h"
#include "support/ClipboardImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

namespace LinkWarningsX11 {

struct Refused
{
    const char* link;
    const char* title;
};

// Puts text on the clipboard, served by xclip until another program takes the clipboard.
void putTextOnClipboard(QProcess& xclip)
{
    xclip.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard"});
    ASSERT_TRUE(xclip.waitForStarted());
    xclip.write("no picture yet");
    xclip.closeWriteChannel();
    ASSERT_TRUE(Desktop::waitUntil([] {
        QProcess reading;
        reading.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
        return reading.waitForFinished(5000) && reading.readAllStandardOutput() == "no picture yet";
    }));
}

TEST(LinkWarningsX11Test, ACaptureLinkWaitsForTheWarningOfAnEarlierLinkAndRunsOnceItIsClosed)
{
    AppProcess app;
    app.environment().insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellumix.app.info=true"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString missing = QDir(app.homePath()).filePath(QStringLiteral("no such picture.png"));
    const QByteArray missingLink =
        "vellumix://pin?filepath=" + QUrl::toPercentEncoding(missing);
    const Refused refused[] = {
        {"vellumix://capture-area?x=0&y=0&width=0&height=600&action=copy", "Unsupported URL"},
        {"vellumix://capture-fullscreen?display=7&action=copy", "Display not found"},
        {missingLink.constData(), "Pin failed"},
        {"vellumix://hide-desktop-icons", "Desktop Icons Unchanged"},
    };
    int waited = 0;
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.title);
        QProcess clipboard;
        putTextOnClipboard(clipboard);
        const qsizetype kept = app.historyImages().size();
        ASSERT_TRUE(app.sendLink(QString::fromUtf8(c.link)));
        ASSERT_TRUE(app.waitForWindowTitled(QString::fromUtf8(c.title))) << app.log().toStdString();

        // A script's capture while the warning is up: it waits, and nothing is captured under the box.
        ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-fullscreen?action=copy")));
        ++waited;
        ASSERT_TRUE(Desktop::waitUntil([&] {
            return app.log().count(QStringLiteral("A link waits for the answer")) == waited
                || !ClipboardImage::read().isNull();
        })) << app.log().toStdString();
        EXPECT_TRUE(ClipboardImage::read().isNull()) << "the clipboard is unchanged while the warning is open";
        EXPECT_EQ(app.historyImages().size(), kept) << "no capture is taken under the warning";
        EXPECT_TRUE(app.hasWindowTitled(QString::fromUtf8(c.title)));

        // Closed, the capture is taken: the whole screen on the clipboard.
        ASSERT_TRUE(app.closeWithReturn(QString::fromUtf8(c.title))) << app.log().toStdString();
        QImage copied;
        EXPECT_TRUE(Desktop::waitUntil([&] { return !(copied = ClipboardImage::read()).isNull(); }, 20000))
            << app.log().toStdString();
        EXPECT_EQ(copied.size(), QSize(1920, 1080));
        clipboard.waitForFinished();
    }
}

}  // namespace LinkWarningsX11
