// Links announced by the shell: parsed in a task of their own, refused with "Unsupported URL", asked
// about when the setting says so, and run through one executor built for the first command.
#include "App/AppPreferences.h"
#include "CaptureFlow/URLCommands/URLCommandHandler.h"
#include "Platform/UserDefaults.h"
#include "support/InertLoginItem.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingURLCommandOperations.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Announces links as the shell does.
class LinkAnnouncer : public QObject
{
    Q_OBJECT
signals:
    void linkReceived(const QUrl& url);
};

class URLCommandHandlerTest : public ::testing::Test
{
protected:
    // Announces the link as the shell does (connected as the application connects it) and lets the handler run.
    QStringList deliver(const QString& url)
    {
        fake.state->calls.clear();
        alerts.warnings.clear();
        QSignalSpy handled(&handler, &URLCommandHandler::linkHandled);
        emit announcer.linkReceived(QUrl(url, QUrl::TolerantMode));
        EXPECT_TRUE(fake.state->calls.isEmpty() && alerts.warnings.isEmpty()) << "handled after the delivery returns";
        EXPECT_TRUE(handled.wait(2000)) << url.toStdString();
        return fake.state->calls + alerts.warnings;
    }

    LinkAnnouncer announcer;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences{*defaults, std::make_shared<InertLoginItem>()};
    RecordingAlerts alerts;
    RecordingURLCommandOperations fake;
    int executorsBuilt = 0;
    URLCommandHandler handler{preferences, alerts, [this] {
                                  ++executorsBuilt;
                                  return fake.make();
                              }};
    QMetaObject::Connection connection = QObject::connect(&announcer, &LinkAnnouncer::linkReceived, &handler,
                                                          &URLCommandHandler::handleExternalURL, Qt::QueuedConnection);
};

TEST_F(URLCommandHandlerTest, ALinkThatIsNoCommandIsRefusedWithoutBuildingTheExecutor)
{
    for (const char* url : {"vellumix://nope", "vellumix://", "other://open-history", "mailto:someone@example.com"})
        EXPECT_EQ(deliver(QString::fromLatin1(url)), QStringList({"Unsupported URL: Vellumix cannot handle this URL."})) << url;
    EXPECT_EQ(executorsBuilt, 0);
    EXPECT_EQ(handler.executor(), nullptr);
}

TEST_F(URLCommandHandlerTest, CommandsRunThroughOneExecutorBuiltForTheFirst)
{
    EXPECT_EQ(deliver(QStringLiteral("vellumix://open-history")), QStringList({"openHistory"}));
    EXPECT_EQ(deliver(QStringLiteral("vellumix://capture-area?action=save")), QStringList({"startCapture(Area, save)"}));
    EXPECT_EQ(executorsBuilt, 1);
}

TEST_F(URLCommandHandlerTest, WithConfirmationOnCommandsWithAPhraseAskFirstAndARefusalRunsNothing)
{
    EXPECT_EQ(deliver(QStringLiteral("vellumix://all-in-one")), QStringList({"startAllInOneCapture"}))
        << "the setting is off by default";

    preferences.setConfirmURLSchemeActions(true);
    const QString question = QStringLiteral(
        "presentConfirmation(Allow this Vellumix action? / A link asked Vellumix to open the capture tools. Only allow "
        "this if you started it. / Allow)");
    EXPECT_EQ(deliver(QStringLiteral("vellumix://all-in-one")), QStringList({question, "startAllInOneCapture"}));
    fake.state->confirmationAnswer = false;
    EXPECT_EQ(deliver(QStringLiteral("vellumix://all-in-one")), QStringList({question}));
    EXPECT_EQ(deliver(QStringLiteral("vellumix://open-history")), QStringList({"openHistory"}))
        << "a command without a phrase never asks";
    EXPECT_EQ(deliver(QStringLiteral("vellumix://pin")), QStringList({"chooseImageFile"}));

    // Read for each link: turning it off again takes effect at once.
    preferences.setConfirmURLSchemeActions(false);
    EXPECT_EQ(deliver(QStringLiteral("vellumix://all-in-one")), QStringList({"startAllInOneCapture"}));
}

TEST_F(URLCommandHandlerTest, LinksThatComeWhileTheQuestionIsOpenWaitForItsAnswer)
{
    preferences.setConfirmURLSchemeActions(true);
    fake.state->answersLater = true;
    const auto asked = [](const char* phrase) {
        return QStringLiteral("presentConfirmation(Allow this Vellumix action? / A link asked Vellumix to %1. Only allow "
                              "this if you started it. / Allow)").arg(QString::fromUtf8(phrase));
    };
    QSignalSpy handled(&handler, &URLCommandHandler::linkHandled);
    for (const char* url : {"vellumix://capture-fullscreen?action=copy", "vellumix://capture-fullscreen?action=save",
                            "vellumix://open-history", "vellumix://nope", "vellumix://capture-fullscreen?action=pin"})
        emit announcer.linkReceived(QUrl(QString::fromLatin1(url)));
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.state->calls, QStringList({asked("capture the full screen and copy it to the clipboard")}))
        << "one question at a time, and nothing runs under it";
    EXPECT_TRUE(alerts.warnings.isEmpty());
    EXPECT_EQ(handled.size(), 0);

    // The answer goes to the first link; then the waiting ones run in the order they came, the newest of each
    // command only, until one asks in turn.
    ASSERT_EQ(fake.state->openQuestions.size(), 1u);
    std::exchange(fake.state->openQuestions, {}).front()(true);
    EXPECT_EQ(fake.state->calls, QStringList({asked("capture the full screen and copy it to the clipboard"),
                                              "startFullScreenCapture(none, copy)", "openHistory",
                                              asked("capture the full screen and pin it to the screen")}));
    EXPECT_EQ(alerts.warnings, QStringList({"Unsupported URL: Vellumix cannot handle this URL."}));
    EXPECT_EQ(handled.size(), 3);

    // Refused, it runs nothing; a link after it is handled at once.
    ASSERT_EQ(fake.state->openQuestions.size(), 1u);
    std::exchange(fake.state->openQuestions, {}).front()(false);
    EXPECT_EQ(fake.state->calls.size(), 4);
    EXPECT_EQ(deliver(QStringLiteral("vellumix://open-history")), QStringList({"openHistory"}));
}

TEST_F(URLCommandHandlerTest, LinksThatComeWhileTheUnsupportedLinkWarningIsOpenWaitForItToClose)
{
    alerts.warningsCloseLater = true;
    QSignalSpy handled(&handler, &URLCommandHandler::linkHandled);
    for (const char* url : {"vellumix://nope", "vellumix://capture-fullscreen?action=save", "vellumix://open-history",
                            "vellumix://nope-again"})
        emit announcer.linkReceived(QUrl(QString::fromLatin1(url)));
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.warnings, QStringList({"Unsupported URL: Vellumix cannot handle this URL."}));
    EXPECT_TRUE(fake.state->calls.isEmpty()) << "nothing runs under the warning";
    EXPECT_EQ(handled.size(), 1);

    // Closed, the waiting links run in the order they came, until the next warning opens in turn.
    ASSERT_EQ(alerts.openWarnings.size(), 1u);
    alerts.closeWarning();
    EXPECT_EQ(fake.state->calls, QStringList({"startFullScreenCapture(none, save)", "openHistory"}));
    EXPECT_EQ(alerts.warnings.size(), 2);
    ASSERT_EQ(alerts.openWarnings.size(), 1u);
    alerts.closeWarning();
    EXPECT_EQ(deliver(QStringLiteral("vellumix://open-history")), QStringList({"openHistory"}))
        << "once no warning is open, a link is handled at once";
}

// A warning of the application's own (a link's command that could not be carried out, a failed save) is open:
// links wait for it as for the handler's own, and run in turn once no modal alert is open.
TEST_F(URLCommandHandlerTest, LinksThatComeWhileAnyModalWarningIsOpenWaitForItToClose)
{
    alerts.warningsCloseLater = true;
    alerts.showWarning(QStringLiteral("Unsupported URL"),
                       QStringLiteral("This link asked for a region with no width or height."));
    alerts.showWarning(QStringLiteral("Save failed"), QStringLiteral("The disk is full."));
    for (const char* url : {"vellumix://capture-fullscreen?action=copy", "vellumix://open-history",
                            "vellumix://capture-fullscreen?action=save"})
        emit announcer.linkReceived(QUrl(QString::fromLatin1(url)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(fake.state->calls.isEmpty()) << "nothing runs under the warnings";

    alerts.closeWarning();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fake.state->calls.isEmpty()) << "nor under the one still open";
    alerts.closeWarning();
    EXPECT_EQ(fake.state->calls, QStringList({"openHistory", "startFullScreenCapture(none, save)"}))
        << "the newest link of each command, in the order they came";
    EXPECT_EQ(deliver(QStringLiteral("vellumix://open-history")), QStringList({"openHistory"}));
}

}  // namespace

#include "URLCommandHandlerTest.moc"
