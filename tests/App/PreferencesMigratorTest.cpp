#include "App/PreferencesMigrator.h"
#include "Capture/Screens.h"
#include "Capture/StoredCaptureSelection.h"
#include "Platform/UserDefaults.h"
#include "Utilities/LocalizedError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("lastCaptureSelection");

std::optional<Rect> displayTwoAt1440(quint32 id)
{
    if (id == 2)
        return Rect(1440, 0, 1920, 1080);
    return std::nullopt;
}

class Failure : public LocalizedError
{
public:
    QString errorDescription() const override { return QStringLiteral("disk on fire"); }
};

}  // namespace

TEST(PreferencesMigrator, LastCaptureSelectionCases)
{
    const QByteArray legacyArea = R"({"area":{"x":1500,"y":300,"width":400,"height":200,"screenID":2}})";
    const QByteArray legacyFullscreen = R"({ "fullscreen" : { "screenID" : 2 } })";
    const QByteArray local = R"({"area":{"localX":5,"localY":6,"width":7,"height":8,"screenID":2}})";
    struct Case
    {
        const char* name;
        std::optional<QByteArray> stored;
        bool displayConnected;
        std::optional<QByteArray> expected;
    };
    const std::vector<Case> cases = {
        {"legacy area", legacyArea, true,
         StoredCaptureSelection(StoredCaptureSelection::Area{60, 300, 400, 200, 2}).encode()},
        {"legacy area, display gone", legacyArea, false, std::nullopt},
        {"nothing stored", std::nullopt, true, std::nullopt},
        {"legacy fullscreen", legacyFullscreen, true, legacyFullscreen},
        {"not json", QByteArray("\x89PNG"), true, QByteArray("\x89PNG")},
        {"already display-local", local, true, local},
    };
    for (const Case& c : cases) {
        QVariantMap initial;
        if (c.stored)
            initial.insert(key, *c.stored);
        auto defaults = UserDefaults::inMemory(initial);
        auto lookup = c.displayConnected ? &displayTwoAt1440 : [](quint32) { return std::optional<Rect>(); };
        PreferencesMigrator::run(*defaults, {PreferencesMigrator::lastCaptureSelectionDisplayLocalMigration(lookup)});
        EXPECT_EQ(defaults->object(PreferencesMigrator::maskKey), qint64(1)) << c.name;
        if (c.expected)
            EXPECT_EQ(defaults->object(key).toByteArray(), *c.expected) << c.name;
        else
            EXPECT_FALSE(defaults->object(key).isValid()) << c.name;
    }
}

TEST(PreferencesMigrator, DoneMigrationsDoNotRunAgainAndForeignBitsStay)
{
    const QByteArray legacyArea = R"({"area":{"x":1500,"y":300,"width":400,"height":200,"screenID":2}})";
    auto defaults = UserDefaults::inMemory({{key, legacyArea}, {PreferencesMigrator::maskKey, qint64(1)}});
    PreferencesMigrator::run(*defaults, {PreferencesMigrator::lastCaptureSelectionDisplayLocalMigration(&displayTwoAt1440)});
    EXPECT_EQ(defaults->object(key).toByteArray(), legacyArea);

    defaults = UserDefaults::inMemory({{PreferencesMigrator::maskKey, qint64(6)}});
    PreferencesMigrator::run(*defaults, {PreferencesMigrator::lastCaptureSelectionDisplayLocalMigration(&displayTwoAt1440)});
    EXPECT_EQ(defaults->object(PreferencesMigrator::maskKey), qint64(7));
}

TEST(PreferencesMigrator, FailuresAreRetriedAndBitsOutsideTheMaskRunEveryTime)
{
    auto defaults = UserDefaults::inMemory();
    int failing = 0, outside = 0, last = 0;
    const std::vector<PreferencesMigrator::Migration> list = {
        {1, "fails", [&](UserDefaults&) { ++failing; throw Failure(); }},
        {64, "outside", [&](UserDefaults&) { ++outside; }},
        {-1, "negative", [&](UserDefaults&) { ++outside; }},
        {63, "last bit", [&](UserDefaults&) { ++last; }},
    };
    PreferencesMigrator::run(*defaults, list);
    PreferencesMigrator::run(*defaults, list);
    EXPECT_EQ(failing, 2);
    EXPECT_EQ(outside, 4);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(static_cast<quint64>(defaults->object(PreferencesMigrator::maskKey).toLongLong()), quint64(1) << 63);
}

TEST(PreferencesMigrator, TheApplicationListHasTheDisplayLocalMigration)
{
    const Screens screens(nullptr);
    const auto list = PreferencesMigrator::migrations(screens);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].bit, 0);
    EXPECT_EQ(list[0].description, QString::fromUtf8("lastCaptureSelection\u2192display-local"));
}
