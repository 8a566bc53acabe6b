/*
 * Drives the updater against a small HTTP server in this process and checks when it reads the
 * feed, what a feed does to the update flag and which outcomes are shown. The updater asks its
 * services for a reader, reads the feed, compares the offered version with 0.1.0 and shows an
 * outcome only if a person asked for the check. The checks are asynchronous, so the tests spin the
 * event loop until one ends, or let queued work run to show that none began.
 */
#include "App/UpdateCheckOutcome.h"
#include "App/UpdaterController.h"
#include "Platform/UserDefaults.h"
#include "support/LocalHttpServer.h"
#include "support/QueuedWork.h"
#include "support/UpdateFeeds.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Kind = UpdateCheckOutcome::Kind;

// Short enough for the stalled feed's cases, long enough for this process's own server to answer on a busy machine.
constexpr auto readTimeout = 3s;

// An updater of version 0.1.0 over `defaults`, reading through the real network reader (with a short time limit),
// counting the readers it makes and keeping the outcomes it shows.
struct UpdaterUnderTest final : UpdaterServices
{
    // The updater gets references to the defaults and to this object, so both must outlive it.
    explicit UpdaterUnderTest(const QVariantMap& settings)
        : defaults(UserDefaults::inMemory(settings)), updater(*defaults, QStringLiteral("0.1.0"), this)
    {
    }

    std::unique_ptr<WebDocumentReader> makeFeedReader() override
    {
        // Counting here shows whether a check got as far as wanting the network, even if no
        // request reached the server.
        ++readersMade;
        // The size limit is 1 MiB, which the oversized feeds below are built to exceed.
        return WebDocumentReader::overNetwork({.maxBytes = 1024 * 1024, .timeout = readTimeout});
    }
    void showOutcome(const UpdateCheckOutcome& outcome) override { shown << outcome; }

    // Runs a check and waits for its end.
    void check(bool userInitiated)
    {
        userInitiated ? updater.checkForUpdates() : updater.checkInBackground();
        // The updater refuses further checks from the moment of the call, so this holds before the
        // event loop has run.
        EXPECT_FALSE(updater.canCheckForUpdates()) << "no second check while one runs";
        // The 15 seconds are only an upper bound, well above the read timeout, so that a stalled
        // feed ends by its own limit first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return updater.canCheckForUpdates(); }, 15000)) << "the check ends";
    }

    std::unique_ptr<UserDefaults> defaults;
    int readersMade = 0;
    QList<UpdateCheckOutcome> shown;
    // Declared last so that it is built after the members its callbacks use and destroyed before
    // them.
    UpdaterController updater;
};

TEST(UpdaterControllerTest, WithoutAUsableFeedAddressNoCheckIsOfferedAndNothingIsRead)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    // The server really offers a newer version, so any setting wrongly accepted would show up as a
    // request or a set flag.
    server.serve("/feed.xml", {.body = updateFeed("9.0")});
    const QString port = QString::number(server.url("/").port());
    // A feed address is usable here only if plain http goes to a numeric loopback address. The
    // invalid variant stands for an absent setting.
    for (const QVariant& setting :
         {QVariant(), QVariant(""), QVariant("   "), QVariant("not a url"), QVariant(5),
          QVariant("http://localhost:" + port + "/feed.xml"),         // a name could resolve anywhere
          QVariant("http://example.org/feed.xml"),                     // plain http off this computer
          QVariant("ftp://127.0.0.1:" + port + "/feed.xml"), QVariant("file:///etc/passwd")}) {
        SCOPED_TRACE(setting.toString().toStdString());
        // Automatic checks are switched on, so a scheduled check has every reason to start except
        // for the address.
        QVariantMap settings {{"automaticallyChecksForUpdates", true}};
        if (setting.isValid())
            settings.insert("updateFeedURL", setting);
        UpdaterUnderTest subject(settings);
        EXPECT_FALSE(subject.updater.canCheckForUpdates());
        subject.updater.checkForUpdates();
        subject.updater.checkInBackground();
        // A scheduled check begins from the event loop, so the counts below mean something only
        // after queued work has had its turn.
        ASSERT_TRUE(queuedWorkRan());
        EXPECT_EQ(subject.readersMade, 0) << "the network module is not even loaded";
        EXPECT_TRUE(subject.shown.isEmpty());
        EXPECT_FALSE(subject.updater.updateAvailable());
        // No time is recorded either: a refused check must not count as the last one and delay a
        // real check.
        EXPECT_FALSE(subject.defaults->object("lastUpdateCheckTime").isValid());
    }
    EXPECT_EQ(server.requests("/feed.xml"), 0);
}

TEST(UpdaterControllerTest, ANewerVersionSetsTheFlagAnEqualOrOlderOneClearsItAndABadFeedChangesNothing)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    UpdaterUnderTest subject({{"updateFeedURL", server.url("/feed.xml").toString()}});
    ASSERT_TRUE(subject.updater.canCheckForUpdates());
    // Replaces what the address answers, so one updater can meet a different feed on each check.
    const auto serveFeed = [&](LocalHttpServer::Response response) { server.serve("/feed.xml", std::move(response)); };
    server.serve("/moved.xml", {.body = updateFeed("9.0")});

    // The feed itself is well formed, as spaces may follow the end of an XML document. Only its
    // size, the limit plus the feed's own length, can cause the refusal.
    const QByteArray oversized = updateFeed("9.0") + QByteArray(1024 * 1024, ' ');
    const struct {
        const char* name;
        LocalHttpServer::Response response;
        // True and false are results of a readable feed; an unreadable or refused one has no say
        // over the flag.
        std::optional<bool> available;  // nothing: the flag stays as it was
    } cases[] = {
        {"newer", {.body = updateFeed("0.2")}, true},
        {"equal", {.body = updateFeed("0.1.0")}, false},
        {"older", {.body = updateFeed("0.0.9")}, false},
        {"newer in a later part", {.body = updateFeed("0.1.0.1")}, true},
        {"a redirect on this computer is followed",
         {.status = 302, .headers = {{"Location", server.url("/moved.xml").toEncoded()}}}, true},
        {"malformed", {.body = updateFeed("9.0").chopped(20)}, std::nullopt},
        {"not a feed", {.body = "<html><body>9.0</body></html>"}, std::nullopt},
        {"empty", {.body = ""}, std::nullopt},
        {"a version that is not a version", {.body = updateFeed("9.0-beta")}, std::nullopt},
        {"an empty version", {.body = updateFeed("")}, std::nullopt},
        {"an http page", {.body = updateFeed("9.0", "http://example.org/download")}, std::nullopt},
        {"a script page", {.body = updateFeed("9.0", "javascript:alert(1)")}, std::nullopt},
        {"a local file page", {.body = updateFeed("9.0", "file:///usr/bin/true")}, std::nullopt},
        {"entities",
         {.body = updateFeed("&v;").replace("encoding=\"utf-8\"?>", "?><!DOCTYPE rss [<!ENTITY v \"9.0\">]>")},
         std::nullopt},
        {"oversized", {.body = oversized}, std::nullopt},
        {"oversized without a length", {.body = oversized, .sendsLength = false}, std::nullopt},
        {"slow", {.body = updateFeed("9.0"), .stalls = true}, std::nullopt},
        {"server error", {.status = 500, .body = updateFeed("9.0")}, std::nullopt},
        {"a redirect to plain http by name",  // it would reach the newer feed
         {.status = 301, .headers = {{"Location", "http://localhost:" + QByteArray::number(server.url("/").port()) + "/moved.xml"}}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs from both flag states. From one alone, a flag left as it was couldn't be
        // told from one that was set or cleared to that same value.
        for (const bool before : {false, true}) {
            // A plain feed brings the flag to the wanted state first: 9.0 sets it, and the
            // updater's own version 0.1.0 clears it.
            serveFeed({.body = updateFeed(before ? "9.0" : "0.1.0")});
            subject.check(false);
            ASSERT_EQ(subject.updater.updateAvailable(), before);
            // The response is passed by value, so moving it into the server leaves the case intact
            // for its second round.
            serveFeed(c.response);
            subject.check(false);
            // For the malformed feed there is no expected value, so the flag must be false in the
            // first round and true in the second.
            EXPECT_EQ(subject.updater.updateAvailable(), c.available.value_or(before)) << "before: " << before;
        }
    }
    EXPECT_TRUE(subject.shown.isEmpty()) << "scheduled checks show nothing";
}

TEST(UpdaterControllerTest, AChecksThePersonAskedForShowsItsOutcome)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    UpdaterUnderTest subject({{"updateFeedURL", server.url("/feed.xml").toString()}});

    server.serve("/feed.xml", {.body = updateFeed("1.2.3", "https://example.org/vellumix/1.2.3")});
    subject.check(true);
    ASSERT_EQ(subject.shown.size(), 1);
    EXPECT_EQ(subject.shown[0].kind, Kind::updateFound);
    EXPECT_EQ(subject.shown[0].foundVersion, "1.2.3");
    EXPECT_EQ(subject.shown[0].page, QUrl("https://example.org/vellumix/1.2.3"));
    EXPECT_EQ(subject.shown[0].windowTitle(), "Vellumix 1.2.3 Is Available");

    server.serve("/feed.xml", {.body = updateFeed("0.1")});
    subject.check(true);
    ASSERT_EQ(subject.shown.size(), 2);
    EXPECT_EQ(subject.shown[1].kind, Kind::upToDate);
    // Only a found update has a page to open; being up to date gives the person nothing to follow.
    EXPECT_FALSE(subject.shown[1].offersPage());

    // Asked for while a scheduled check runs: that check's outcome is shown, once.
    server.serve("/feed.xml", {.body = updateFeed("9.0"), .stalls = true});
    // The feed stalls, which keeps the scheduled check running while the person's request comes
    // in.
    subject.updater.checkInBackground();
    subject.updater.checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return subject.updater.canCheckForUpdates(); }, 15000));
    // Waited for separately, because the end of the check doesn't prove by itself that the outcome
    // has been shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return subject.shown.size() >= 3; }, 15000));
    ASSERT_EQ(subject.shown.size(), 3);
    // The stalled answer runs into the read timeout and counts as a failure, even though the feed
    // names a newer version.
    EXPECT_EQ(subject.shown[2].kind, Kind::failed);
    // One request for each of the two earlier checks and one for the shared check; the request
    // made meanwhile adds none.
    EXPECT_EQ(server.requests("/feed.xml"), 3);
}

TEST(UpdaterControllerTest, ScheduledChecksRunADayAfterTheLastOneWhileTheSwitchIsOn)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.serve("/feed.xml", {.body = updateFeed("9.0")});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The same text form is parsed again below, so a stamp that can't be read that way is no valid
    // last check.
    const auto stamp = [](const QDateTime& time) { return QVariant(time.toString(Qt::ISODateWithMs)); };
    // A check is due when the last one is more than a day old, absent, unreadable or in the
    // future. Treating a future time as due keeps a clock set back from stopping the checks until
    // that time comes.
    const struct {
        const char* name;
        bool automatic;
        QVariant lastCheck;
        bool checksNow;
    } cases[] = {
        {"never checked", true, QVariant(), true},
        {"checked an hour ago", true, stamp(now.addSecs(-3600)), false},
        {"checked a day and an hour ago", true, stamp(now.addSecs(-25 * 3600)), true},
        {"a last check in the future (the clock was put back)", true, stamp(now.addDays(3)), true},
        {"an unreadable last check", true, QVariant("yesterday"), true},
        {"switched off", false, QVariant(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared by all cases, so requests are counted from here.
        const int before = server.requests("/feed.xml");
        QVariantMap settings {{"updateFeedURL", server.url("/feed.xml").toString()},
                              {"automaticallyChecksForUpdates", c.automatic}};
        if (c.lastCheck.isValid())
            settings.insert("lastUpdateCheckTime", c.lastCheck);
        // Nothing below asks for a check: creating the updater is enough to schedule one that is
        // due.
        UpdaterUnderTest subject(settings);
        if (c.checksNow) {
            // The feed offers 9.0, so the flag turning true shows that the scheduled check has
            // completed.
            ASSERT_TRUE(QTest::qWaitFor([&] { return subject.updater.updateAvailable(); }, 15000));
            const QDateTime stored =
                QDateTime::fromString(subject.defaults->stringForKey("lastUpdateCheckTime"), Qt::ISODateWithMs);
            EXPECT_LE(std::abs(stored.secsTo(QDateTime::currentDateTimeUtc())), 60) << "the check's time is kept";
        } else {
            // A check due now would have started from the event loop by then, and would still be running.
            ASSERT_TRUE(queuedWorkRan());
            EXPECT_TRUE(subject.updater.canCheckForUpdates()) << "no check runs";
            EXPECT_FALSE(subject.updater.updateAvailable());
            // A check that didn't run leaves the stored time untouched, which also covers the case
            // with none stored.
            EXPECT_EQ(subject.defaults->object("lastUpdateCheckTime"), c.lastCheck);
        }
        EXPECT_EQ(server.requests("/feed.xml") - before, c.checksNow ? 1 : 0);
        EXPECT_TRUE(subject.shown.isEmpty());
    }
}

TEST(UpdaterControllerTest, VersionsCompareAsNumbers)
{
    // Reads the optional without looking, so it is only for texts that are known to parse.
    const auto v = [](const char* text) { return *ReleaseVersion::parse(text); };
    // Compared as text, 1.9 would come out higher, since 9 sorts after 1.
    EXPECT_GT(v("1.10"), v("1.9"));
    EXPECT_EQ(v("1.0"), v("1"));
    EXPECT_LT(v("0.1.0"), v("0.1.0.1"));
    EXPECT_GT(v("2"), v("1.999999999"));
    // These mark the limits of the form: at most four parts, at most nine digits in a part, and
    // nothing but digits and single dots between them. The nine digits in the comparison above are
    // still accepted, the ten here aren't.
    for (const char* bad : {"", "1.", ".1", "1..2", "v1.2", "1.2-beta", " 1.2", "+1", "1.2.3.4.5", "1234567890"})
        EXPECT_FALSE(ReleaseVersion::parse(bad)) << bad;
}

}  // namespace

namespace {

// A feed set in the settings (or removed) while the application runs counts from the next look at the setting,
// not only from the next launch.
TEST(UpdaterControllerTest, AFeedSetOrRemovedWhileRunningIsTakenAtTheNextLook)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.serve("/feed.xml", {.body = updateFeed("9.0")});
    UpdaterUnderTest under({});
    ASSERT_FALSE(under.updater.canCheckForUpdates());
    // Made after the updater, so it counts only changes that follow from the setting.
    QSignalSpy offered(&under.updater, &UpdaterController::canCheckForUpdatesChanged);

    under.defaults->set(UpdaterController::feedURLKey, server.url("/feed.xml").toString());
    // The running updater is told to look at the setting again; the same object goes on, with no
    // restart.
    under.updater.readFeedSetting();
    EXPECT_TRUE(under.updater.canCheckForUpdates());
    EXPECT_EQ(offered.count(), 1);
    under.check(true);
    // Exactly one request means that taking up the new address started no check of its own beside
    // the one asked for.
    EXPECT_EQ(server.requests("/feed.xml"), 1);
    ASSERT_EQ(under.shown.size(), 1);
    EXPECT_EQ(under.shown.first().kind, Kind::updateFound);

    under.defaults->remove(UpdaterController::feedURLKey);
    // Removing the key withdraws the offer in the same way, even after a check has succeeded with
    // the old address.
    under.updater.readFeedSetting();
    EXPECT_FALSE(under.updater.canCheckForUpdates());
    under.updater.checkForUpdates();
    EXPECT_EQ(server.requests("/feed.xml"), 1) << "no feed, nothing read";
}

}  // namespace
