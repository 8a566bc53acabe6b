// Captures asked for while one of the capture flow's failure messages is open: a script's links and a full disk's
// "Save failed". None is lost without a word: each kind asked for is taken, the newest of it, once the message is
// closed. What the tests check is what a person finds: the message, and the files on the Desktop after closing it.
#include "support/AppProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

namespace CaptureRequestsUnderMessagesX11 {

const QString failureTitle = QStringLiteral("Vellumix");
const QString saveFailedTitle = QStringLiteral("Save failed");
// Links wait for the open message before they reach the capture flow.
const QString waitingLine = QStringLiteral("A link waits for the answer");

QList<QSize> desktopImageSizes(const AppProcess& app)
{
    QList<QSize> sizes;
    const QDir desktop(app.desktopDir());
    for (const QString& name : desktop.entryList({QStringLiteral("*.png")}, QDir::Files))
        sizes.append(QImage(desktop.filePath(name)).size());
    return sizes;
}

// Clicks the message to give it the focus and takes its OK with Return, as a person would.
bool dismiss(const AppProcess& app, const QString& title)
{
    const std::optional<X11Window> window = app.waitForWindowTitled(title, 15000);
    if (!window)
        return false;
    Desktop::click(window->geometry.center());
    Desktop::key(QStringLiteral("Return"));
    return Desktop::waitUntil([&] { return !app.hasWindowTitled(title); });
}

// The links the application has put off so far, by its log.
int waitingRequests(const AppProcess& app)
{
    return int(app.log().count(waitingLine));
}

// Starts the application with its log of links, which tells when a link is put off.
bool startLogging(AppProcess& app)
{
    app.environment().insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellumix.app.info=true"));
    return app.start();
}

TEST(CaptureRequestsUnderMessagesX11Test, LinksSentUnderAFailureAreTakenOnceItIsClosedTheNewestOfEachKind)
{
    AppProcess app;
    ASSERT_TRUE(startLogging(app)) << app.log().toStdString();

    // An area wholly off the screen fails with a message that stays until it is closed.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-area?x=2000&y=100&width=400&height=300&action=save")));
    ASSERT_TRUE(app.waitForWindowTitled(failureTitle, 15000)) << app.log().toStdString();

    const QStringList links {
        QStringLiteral("vellumix://capture-area?x=0&y=0&width=100&height=50&action=save"),
        QStringLiteral("vellumix://capture-fullscreen?action=save"),
        QStringLiteral("vellumix://capture-area?x=0&y=0&width=60&height=40&action=save"),
        QStringLiteral("vellumix://capture-fullscreen?action=save"),
    };
    for (const QString& link : links)
        ASSERT_TRUE(app.sendLink(link)) << link.toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return waitingRequests(app) == links.size(); })) << app.log().toStdString();
    EXPECT_TRUE(desktopImageSizes(app).isEmpty()) << "nothing is captured under the message";

    ASSERT_TRUE(dismiss(app, failureTitle));
    QList<QSize> sizes;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        sizes = desktopImageSizes(app);
        return sizes.size() == 2 && !sizes.contains(QSize());
    })) << sizes.size() << "\n" << app.log().toStdString();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize> {QSize(60, 40), QSize(1920, 1080)})) << "one of each kind, the newest";
    EXPECT_FALSE(app.hasWindowTitled(failureTitle));
}

TEST(CaptureRequestsUnderMessagesX11Test, ACaptureAskedForUnderSaveFailedIsSavedOnceThePersonMadeRoomAndClosedIt)
{
    AppProcess app;
    // A file where the Desktop folder belongs: no save can go there, as on a full disk.
    ASSERT_TRUE(QDir(app.desktopDir()).removeRecursively());
    {
        QFile blocker(app.desktopDir());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(startLogging(app)) << app.log().toStdString();

    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-fullscreen?action=save")));
    ASSERT_TRUE(app.waitForWindowTitled(saveFailedTitle, 15000)) << app.log().toStdString();
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-area?x=0&y=0&width=100&height=50&action=save")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return waitingRequests(app) == 1; })) << app.log().toStdString();

    // The person frees the place, then closes the message: the capture asked for meanwhile is saved.
    ASSERT_TRUE(QFile::remove(app.desktopDir()));
    ASSERT_TRUE(QDir().mkpath(app.desktopDir()));
    ASSERT_TRUE(dismiss(app, saveFailedTitle));
    ASSERT_TRUE(Desktop::waitUntil([&] { return desktopImageSizes(app) == QList<QSize> {QSize(100, 50)}; }))
        << app.log().toStdString();
    EXPECT_FALSE(app.hasWindowTitled(saveFailedTitle));
}

}  // namespace CaptureRequestsUnderMessagesX11
