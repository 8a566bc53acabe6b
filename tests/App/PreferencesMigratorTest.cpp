/*
 * Runs the settings migrations against in-memory or temporary-file defaults and checks both the
 * rewritten capture selection and the mask that records which migrations are done. A migration
 * with bit n marks itself as 1 << n in the mask, and a later run skips it once that bit is set.
 * The two real migrations form a chain: bit 0 turns global coordinates into display-local ones,
 * then bit 1 turns a distance from the bottom into one from the top. Display geometry comes in
 * through lookup functions or a fake screen source, so the results don't depend on the machine's
 * own displays.
 */
#include "App/PreferencesMigrator.h"
#include "Capture/Screens.h"
#include "Capture/StoredCaptureSelection.h"
#include "Platform/UserDefaults.h"
#include "Utilities/LocalizedError.h"

#include "support/FakeScreenSource.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("lastCaptureSelection");

// Display 2 starts at x 1440, so a global x of 1500 becomes a local x of 60. The nonzero origin
// matters: with a display at 0,0 a migration that subtracted nothing would give the same numbers.
std::optional<QRectF> displayTwoAt1440(quint32 id)
{
    if (id == 2)
        return QRectF(1440, 0, 1920, 1080);
    return std::nullopt;
}

// Thrown from inside a migration to check that the runner catches it, goes on with the rest of the
// list and leaves the failed bit unset.
class Failure : public LocalizedError
{
public:
    QString errorDescription() const override { return QStringLiteral("disk on fire"); }
};

}  // namespace

TEST(PreferencesMigrator, LastCaptureSelectionCases)
{
    const QByteArray legacyArea = R"({"area":{"x":1500,"y":300,"width":400,"height":200,"screenID":2}})";
    // The odd spacing is deliberate input: the expected value is these same bytes, so decoding and
    // encoding the selection again would be noticed.
    const QByteArray legacyFullscreen = R"({ "fullscreen" : { "screenID" : 2 } })";
    const QByteArray local = R"({"area":{"localX":5,"localY":6,"width":7,"height":8,"screenID":2}})";
    struct Case
    {
        const char* name;
        // Nothing here means the key is absent from the defaults, which differs from an empty byte
        // array.
        std::optional<QByteArray> stored;
        bool displayConnected;
        std::optional<QByteArray> expected;
    };
    // The legacy area moves from 1500,300 to 60,300 by subtracting the display's origin 1440,0.
    // Without that display there is no origin to subtract, so the key is removed. Every other
    // stored value has to come through byte for byte, even one that can't be parsed.
    const std::vector<Case> cases = {
        {"legacy area", legacyArea, true,
         StoredCaptureSelection(StoredCaptureSelection::Area{60, 300, 400, 200, 2, true}).encode()},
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
        // The lambda captures nothing, so both branches convert to the same plain function pointer
        // type.
        auto lookup = c.displayConnected ? &displayTwoAt1440 : [](quint32) { return std::optional<QRectF>(); };
        PreferencesMigrator::run(*defaults, {PreferencesMigrator::lastCaptureSelectionDisplayLocalMigration(lookup)});
        // The bit is set in each case, also when there was nothing to convert or the value was
        // dropped, so this migration is finished for good after one run.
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
    // The stored area is still in the legacy form, but bit 0 is set, so the mask alone decides and
    // the value isn't looked at again.
    EXPECT_EQ(defaults->object(key).toByteArray(), legacyArea);

    // 6 has bits 1 and 2 set, neither belonging to the migration in this run. Adding bit 0 must
    // give 7; writing a fresh mask would give 1 and lose the others.
    defaults = UserDefaults::inMemory({{PreferencesMigrator::maskKey, qint64(6)}});
    PreferencesMigrator::run(*defaults, {PreferencesMigrator::lastCaptureSelectionDisplayLocalMigration(&displayTwoAt1440)});
    EXPECT_EQ(defaults->object(PreferencesMigrator::maskKey), qint64(7));
}

TEST(PreferencesMigrator, FailuresAreRetriedAndBitsOutsideTheMaskRunEveryTime)
{
    auto defaults = UserDefaults::inMemory();
    int failing = 0, outside = 0, last = 0;
    // A 64-bit mask has room for bits 0 to 63. Bits 64 and -1 can't be recorded, so those two
    // migrations run on both passes and together count 4.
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
    // Bit 63 is the sign bit of the stored qint64, so the mask reads back as a negative number and
    // is compared as unsigned. Bit 1 is absent because its migration threw both times.
    EXPECT_EQ(static_cast<quint64>(defaults->object(PreferencesMigrator::maskKey).toLongLong()), quint64(1) << 63);
}

TEST(PreferencesMigrator, TheApplicationListHasTheDisplayLocalThenTheTopLeftMigration)
{
    // The list is only inspected and never run here, so no screen source is needed.
    const Screens screens(nullptr);
    const auto list = PreferencesMigrator::migrations(screens);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].bit, 0);
    EXPECT_EQ(list[0].description, QString::fromUtf8("lastCaptureSelection\u2192display-local"));
    EXPECT_EQ(list[1].bit, 1);
    EXPECT_EQ(list[1].description, QString::fromUtf8("lastCaptureSelection\u2192top-left"));
}

TEST(PreferencesMigrator, AreasMeasuredFromTheBottomAreMeasuredFromTheTop)
{
    using Area = StoredCaptureSelection::Area;
    const QByteArray fromBottom = R"({"area":{"localX":5,"localY":6,"width":7,"height":8,"screenID":2}})";
    // Same numbers as the area above but in the encoding for areas measured from the top, which is
    // how the migration tells that there is nothing left to convert.
    const QByteArray fromTop = StoredCaptureSelection(Area{5, 6, 7, 8, 2}).encode();
    const QByteArray fullscreen = R"({"fullscreen":{"screenID":2}})";
    const auto heightOfTwo = [](quint32 id) { return id == 2 ? std::optional<double>(1080) : std::nullopt; };
    struct Case
    {
        const char* name;
        std::optional<QByteArray> stored;
        std::optional<QByteArray> expected;
    };
    // The new y is the display height less the old y less the area's height: 1080 - 6 - 8 = 1066.
    // The other values must keep their bytes.
    const std::vector<Case> cases = {
        {"from the bottom", fromBottom, StoredCaptureSelection(Area{5, 1066, 7, 8, 2}).encode()},
        {"already from the top", fromTop, fromTop},
        {"full screen", fullscreen, fullscreen},
        {"not json", QByteArray("\x89PNG"), QByteArray("\x89PNG")},
        {"nothing stored", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        QVariantMap initial;
        if (c.stored)
            initial.insert(key, *c.stored);
        auto defaults = UserDefaults::inMemory(initial);
        PreferencesMigrator::run(*defaults, {PreferencesMigrator::lastCaptureSelectionTopLeftMigration(heightOfTwo)});
        EXPECT_EQ(defaults->object(PreferencesMigrator::maskKey), qint64(2)) << c.name;
        if (c.expected)
            EXPECT_EQ(defaults->object(key).toByteArray(), *c.expected) << c.name;
        else
            EXPECT_FALSE(defaults->object(key).isValid()) << c.name;
    }

    // With no display to measure against, the area is left for a later start.
    auto defaults = UserDefaults::inMemory({{key, fromBottom}});
    const auto noDisplay = [](quint32) { return std::optional<double>(); };
    PreferencesMigrator::run(*defaults, {PreferencesMigrator::lastCaptureSelectionTopLeftMigration(noDisplay)});
    EXPECT_EQ(defaults->object(key).toByteArray(), fromBottom);
    // The mask stays unwritten, unlike in the cases above, so the next run tries again.
    EXPECT_FALSE(defaults->object(PreferencesMigrator::maskKey).isValid());
}

TEST(PreferencesMigrator, ASettingsFileOfThePreviousVersionKeepsItsAreaInPlace)
{
    // The previous version's settings: an area 300 x 150 whose bottom edge is 200 points over the bottom of
    // display 1, and the display-local migration already done.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("defaults.json"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_TEST_SOURCE_DIR "/App/fixtures/defaults-bottom-left-selection.json"), file));
    // QFile::copy carries over the source's permissions, so a read-only source tree would
    // otherwise leave a settings file that can't be written.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    auto fake = std::make_shared<FakeScreenSource>();
    fake->addScreen(1, {0, 0, 1920, 1080});
    const Screens screens(fake);
    // From the top, y is 1080 - 200 - 150 = 730.
    const StoredCaptureSelection::Area expected {100, 730, 300, 150, 1};
    {
        std::unique_ptr<UserDefaults> defaults = UserDefaults::atFile(file);
        const StoredCaptureSelection before = StoredCaptureSelection::decode(defaults->object(key).toByteArray());
        // Even before the migration the stored area resolves to a frame measured from the top,
        // which gives the reference that the migrated area must match.
        const std::optional<CaptureSelection> placedBefore = before.resolveAreaAgainstConnectedScreens(screens);
        ASSERT_TRUE(placedBefore);
        EXPECT_EQ(placedBefore->frame, QRectF(100, 730, 300, 150));

        PreferencesMigrator::run(*defaults, PreferencesMigrator::migrations(screens));
        EXPECT_EQ(defaults->object(PreferencesMigrator::maskKey), qint64(3));
        const StoredCaptureSelection after = StoredCaptureSelection::decode(defaults->object(key).toByteArray());
        ASSERT_TRUE(after.area());
        EXPECT_EQ(*after.area(), expected);
        EXPECT_EQ(after.resolveAreaAgainstConnectedScreens(screens)->frame, placedBefore->frame);
    }
    // Run again with its bit cleared, against a display of another height: the version keeps the area as it is.
    std::unique_ptr<UserDefaults> reopened = UserDefaults::atFile(file);
    // Mask 1 keeps the display-local migration done and clears only the top-left one. If that one
    // converted the area again on the 720 high display, y would become 720 - 730 - 150 = -160.
    reopened->set(PreferencesMigrator::maskKey, qint64(1));
    // The screens object shares this fake, so replacing its display changes what the next
    // migration run measures against.
    fake->clear();
    fake->addScreen(1, {0, 0, 1280, 720});
    PreferencesMigrator::run(*reopened, PreferencesMigrator::migrations(screens));
    EXPECT_EQ(*StoredCaptureSelection::decode(reopened->object(key).toByteArray()).area(), expected);
}
