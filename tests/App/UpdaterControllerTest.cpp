#include "App/UpdaterController.h"
#include "Platform/UserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(UpdaterControllerTest, WithoutAFeedNoCheckIsOffered)
{
    for (const QVariant& feed : {QVariant(), QVariant(""), QVariant("http://example.org/feed.json"),
                                 QVariant("not a url"), QVariant(5)}) {
        const auto defaults = UserDefaults::inMemory(feed.isValid() ? QVariantMap{{"updateFeedURL", feed}} : QVariantMap{});
        int reads = 0;
        UpdaterController updater(*defaults, "0.1.0", {[&](const QUrl&, auto) { ++reads; }, {}, {}});
        EXPECT_FALSE(updater.canCheckForUpdates()) << feed.toString().toStdString();
        updater.checkForUpdates();
        EXPECT_EQ(reads, 0);
        EXPECT_FALSE(updater.updateAvailable());
    }
}

TEST(UpdaterControllerTest, ChecksSetTheFlagAndOnlyAUserCheckOpensThePage)
{
    const auto defaults = UserDefaults::inMemory({{"updateFeedURL", "https://example.org/feed.json"}});
    QByteArray body = R"({"version":"0.2.0","downloadPage":"https://example.org/download"})";
    QList<QUrl> opened;
    int activations = 0;
    UpdaterController updater(*defaults, "0.1.0",
                              {[&](const QUrl& url, auto done) {
                                   EXPECT_EQ(url, QUrl("https://example.org/feed.json"));
                                   done(body);
                               },
                               [&](const QUrl& page) { opened << page; }, [&] { ++activations; }});
    ASSERT_TRUE(updater.canCheckForUpdates());
    QSignalSpy available(&updater, &UpdaterController::updateAvailableChanged);

    updater.checkInBackground();
    EXPECT_TRUE(updater.updateAvailable());
    EXPECT_TRUE(opened.isEmpty()) << "a scheduled check opens nothing";
    updater.checkForUpdates();
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org/download")});
    EXPECT_EQ(activations, 1);

    body = "{broken";
    updater.checkInBackground();
    EXPECT_TRUE(updater.updateAvailable()) << "a failed check changes nothing";
    body = R"({"version":"0.1.0","downloadPage":"https://example.org/download"})";
    updater.checkInBackground();
    EXPECT_FALSE(updater.updateAvailable());
    EXPECT_EQ(available.count(), 2);
    EXPECT_TRUE(updater.canCheckForUpdates());
}

TEST(UpdaterControllerTest, FeedsAndVersions)
{
    EXPECT_TRUE(UpdaterController::parseFeed(R"({"version":"1.2","downloadPage":"http://x.org/d"})"));
    for (const char* bad : {R"({"version":"1.2","downloadPage":"file:///bin/sh"})",
                            R"x({"version":"1.2","downloadPage":"javascript:alert(1)"})x",
                            R"({"version":"1.2b","downloadPage":"https://x.org/d"})", R"({"version":"1.2"})", "[]", ""})
        EXPECT_FALSE(UpdaterController::parseFeed(bad)) << bad;
    EXPECT_GT(UpdaterController::compareVersions("1.10", "1.9"), 0);
    EXPECT_EQ(UpdaterController::compareVersions("1.0", "1"), 0);
    EXPECT_LT(UpdaterController::compareVersions("0.1.0", "0.1.1"), 0);
}

}  // namespace
