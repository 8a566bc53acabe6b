// What links bring up while a capture overlay covers the screen, and when links come in floods: a question or a
// warning a person can see and answer (after the overlay), never one hidden under it that the overlay's keys
// answer; one alert for a repeated message, one file chooser at a time.
#include "support/AppProcess.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

namespace LinkQuestionsOverOverlayX11 {

using Action = StatusMenuLayout::Action;

const QString question = QStringLiteral("Allow this Vellumix action?");

QJsonArray storedPins(const AppProcess& app)
{
    QFile file(QDir(app.dataDir()).filePath(QStringLiteral("Pins/index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("pins")).toArray();
}

qsizetype titled(const AppProcess& app, const QString& title)
{
    return app.windows([&](const X11Window& w) { return w.title == title; }).size();
}

class LinkQuestionsOverOverlayX11Test : public ::testing::Test
{
protected:
    void start(const QByteArray& settings)
    {
        QDir().mkpath(app.configDir());
        QFile file(app.settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();
        app.environment().insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellumix.app.info=true"));
        ASSERT_TRUE(app.start()) << app.log().toStdString();
    }

    void openAllInOne()
    {
        ASSERT_TRUE(app.chooseTrayRow(Action::captureAllInOne));
        ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); })) << app.log().toStdString();
    }

    QString pinnableFile()
    {
        const QString path = QDir(app.homePath()).filePath(QStringLiteral("to pin.png"));
        EXPECT_TRUE(X11PatternWindow::makePattern(QSize(120, 80), 3).save(path));
        return path;
    }

    AppProcess app;
};

TEST_F(LinkQuestionsOverOverlayX11Test, AQuestionWaitsForTheOverlayAndItsKeysNeverAnswerIt)
{
    start(R"({"confirmURLSchemeActions": true})");
    const QString file = pinnableFile();
    openAllInOne();
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://pin?filepath=") + QString::fromLatin1(QUrl::toPercentEncoding(file))));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("waits for the capture overlay"))) << app.log().toStdString();
    EXPECT_EQ(titled(app, question), 0) << "nothing opens under the overlay";

    // Keys meant for the overlay reach it, and answer nothing: Escape closes it.
    Desktop::key(QStringLiteral("Return"));
    Desktop::key(QStringLiteral("Escape"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }));
    const std::optional<X11Window> asked = app.waitForWindowTitled(question);
    ASSERT_TRUE(asked) << "then the question comes, where a person sees it";
    EXPECT_TRUE(storedPins(app).isEmpty()) << "no pin was made unseen";

    Desktop::click(asked->geometry.center());
    Desktop::key(QStringLiteral("Return"));  // Allow, pressed while the question shows
    EXPECT_TRUE(Desktop::waitUntil([&] { return storedPins(app).size() == 1; })) << app.log().toStdString();
}

TEST_F(LinkQuestionsOverOverlayX11Test, ALinkThatComesWhileAQuestionIsOpenWaitsForItsAnswer)
{
    start(R"({"confirmURLSchemeActions": true})");
    const QString file = pinnableFile();
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://pin?filepath=") + QString::fromLatin1(QUrl::toPercentEncoding(file))));
    const std::optional<X11Window> first = app.waitForWindowTitled(question);
    ASSERT_TRUE(first) << app.log().toStdString();

    // A second link, which asks too, while the person has not answered yet.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-area")));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return app.log().contains(QStringLiteral("waits for the answer")) || titled(app, question) > 1;
    })) << app.log().toStdString();
    EXPECT_EQ(titled(app, question), 1) << "one question at a time";

    // The answer goes to the link the question was about, and only then is the next one asked about.
    Desktop::click(first->geometry.center());
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return storedPins(app).size() == 1; })) << app.log().toStdString();
    const std::optional<X11Window> second = app.waitForWindowTitled(question);
    ASSERT_TRUE(second) << app.log().toStdString();
    EXPECT_TRUE(app.windows(X11Windows::coversTheScreen).isEmpty()) << "no overlay before its link is allowed";

    // Allowed, the area capture's overlay takes the drag: no question of the first link is left open under it.
    Desktop::click(second->geometry.center());
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); })) << app.log().toStdString();
    EXPECT_EQ(titled(app, question), 0);
    Desktop::drag(QPoint(300, 300), QPoint(700, 600));
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QList<QImage> images = app.historyImages();
        return images.size() == 1 && !images.first().isNull();
    })) << app.log().toStdString();
    EXPECT_EQ(app.historyImages().first().size(), QSize(400, 300));
}

TEST_F(LinkQuestionsOverOverlayX11Test, AWarningWaitsForTheOverlayWhichStillTakesADrag)
{
    start("{}");
    // Text on the clipboard, no image: opening it in the editor warns.
    QProcess clipboard;
    clipboard.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard"});  // serves until killed
    ASSERT_TRUE(clipboard.waitForStarted());
    clipboard.write("just text");
    clipboard.closeWriteChannel();

    openAllInOne();
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-from-clipboard")));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("waits for the capture overlay"))) << app.log().toStdString();
    EXPECT_EQ(titled(app, QStringLiteral("No Image on Clipboard")), 0);

    // No modal window blocks the overlay: a drag selects an area, and Return captures it.
    Desktop::drag(QPoint(300, 300), QPoint(700, 600));
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QList<QImage> images = app.historyImages();
        return images.size() == 1 && !images.first().isNull();
    })) << app.log().toStdString();
    EXPECT_EQ(app.historyImages().first().size(), QSize(400, 300));
    EXPECT_TRUE(app.waitForWindowTitled(QStringLiteral("No Image on Clipboard"))) << app.log().toStdString();
    clipboard.kill();
    clipboard.waitForFinished();
}

QStringList desktopPNGs(const AppProcess& app)
{
    return QDir(app.desktopDir()).entryList({QStringLiteral("*.png")}, QDir::Files);
}

TEST_F(LinkQuestionsOverOverlayX11Test, ALinkThatComesWhileTheUnsupportedLinkWarningIsOpenWaitsForIt)
{
    start("{}");
    const QString unsupported = QStringLiteral("Unsupported URL");
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://no-such-command")));
    ASSERT_TRUE(app.waitForWindowTitled(unsupported)) << app.log().toStdString();

    // A save, which asks nothing, while the warning is up: it waits, and nothing is saved under the warning.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-area?x=0&y=0&width=100&height=50&action=save")));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("waits for the answer"))) << app.log().toStdString();
    EXPECT_TRUE(desktopPNGs(app).isEmpty()) << "nothing saved under the warning";
    EXPECT_EQ(titled(app, unsupported), 1);

    // Closed, the link that waited is carried out.
    ASSERT_TRUE(app.closeWithReturn(unsupported)) << app.log().toStdString();
    EXPECT_TRUE(Desktop::waitUntil([&] {
        const QStringList written = desktopPNGs(app);
        return written.size() == 1 && QImage(QDir(app.desktopDir()).filePath(written.first())).size() == QSize(100, 50);
    })) << app.log().toStdString();
}

TEST_F(LinkQuestionsOverOverlayX11Test, AFloodOfLinksShowsOneAlertAtATimeAndOneChooser)
{
    start("{}");
    // Launchers one after another, as fast as they end: every one is handed over before the next starts.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://nope-%1").arg(i)));
    ASSERT_TRUE(app.waitForWindowTitled(QStringLiteral("Unsupported URL")));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://pin")));
        ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-annotate")));
    }
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-history")));
    EXPECT_EQ(titled(app, QStringLiteral("Unsupported URL")), 1);
    // The links wait for the warning: the newest of the refused ones warns once more, then the others run.
    ASSERT_TRUE(app.closeWithReturn(QStringLiteral("Unsupported URL"))) << app.log().toStdString();
    ASSERT_TRUE(app.closeWithReturn(QStringLiteral("Unsupported URL"))) << app.log().toStdString();
    // The last link opens the history window, asked about by none.
    ASSERT_TRUE(app.waitForWindowTitled(QStringLiteral("Capture History")));
    EXPECT_EQ(titled(app, QStringLiteral("Unsupported URL")), 0);
    const QList<X11Window> choosers = app.windows([](const X11Window& w) {
        return w.title != QStringLiteral("Unsupported URL") && w.title != QStringLiteral("Capture History");
    });
    EXPECT_EQ(choosers.size(), 1) << "one file chooser";
    EXPECT_TRUE(app.isRunning());
}

}  // namespace LinkQuestionsOverOverlayX11
