/*
 * Checks how the application's preferences are read from a settings store, written back and
 * announced to observers. Stored values are validated on reading, with a default standing in for
 * anything unusable, while assigned numbers are brought into range before they are written. Most
 * tests use an in-memory store; those about corrupt files, old files and a second writer use a
 * real file in a temporary folder. The launch-at-login setting is kept apart from the store, so a
 * fake login item plays the system's part and counts the changes asked of it.
 */
#include "App/AppPreferences.h"
#include "Platform/UserDefaults.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Keys = AppPreferences::Keys;

// Stands in for the system's login item. A test changes the fields directly to imitate changes
// from outside, or sets failChanges to have requests refused.
struct FakeLoginItem
{
    bool enabled = false;
    bool failChanges = false;
    int setCalls = 0;

    // This fake as the settings store sees it; the store must not outlive it.
    std::shared_ptr<LoginItemAccess> access()
    {
        // The preferences need a shared LoginItemAccess, while the test wants to keep its hands on
        // the plain struct. This adapter bridges the two by holding a reference, so both sides see
        // the same fields.
        struct Access final : LoginItemAccess
        {
            explicit Access(FakeLoginItem& of) : fake(of) {}
            bool isEnabled() const override { return fake.enabled; }
            bool setEnabled(bool wanted) override
            {
                // Counted before the failure check, so a refused request counts as well. Tests use
                // this to tell a request that was refused from one never made.
                ++fake.setCalls;
                if (fake.failChanges)
                    return false;
                fake.enabled = wanted;
                return true;
            }
            FakeLoginItem& fake;
        };
        return std::make_shared<Access>(*this);
    }
};

// A selection that decodes successfully, with a positive width and height. The same text with a
// width of 0 is rejected further down.
QByteArray areaJson()
{
    return R"({"area":{"localX":1,"localY":2,"width":30,"height":40,"screenID":7}})";
}

}  // namespace

// An empty store must give the full set of defaults without saving them. If creation wrote them, a
// default could no longer be told from a value the user chose.
TEST(AppPreferences, EmptyDefaultsGiveTheDefaultsAndWriteNothing)
{
    auto defaults = UserDefaults::inMemory();
    FakeLoginItem login;
    AppPreferences preferences(*defaults, login.access());
    EXPECT_TRUE(preferences.playSound());
    EXPECT_FALSE(preferences.autoCopyToClipboard());
    EXPECT_TRUE(preferences.showThumbnail());
    EXPECT_FALSE(preferences.launchAtLogin());
    EXPECT_FALSE(preferences.openAnnotationEditorAfterCapture());
    EXPECT_EQ(preferences.defaultImageFormat(), ImageFormatPreference::png);
    EXPECT_EQ(preferences.lastAnnotationTool(), AnnotationToolType::freehand);
    EXPECT_TRUE(preferences.capturePresetsEnabled());
    EXPECT_EQ(preferences.capturePreset(), CapturePreset::freeform());
    EXPECT_FALSE(preferences.lastCaptureSelection());
    EXPECT_TRUE(preferences.rememberLastCaptureSelection());
    EXPECT_TRUE(preferences.autoScrollDuringScrollingCapture());
    EXPECT_TRUE(preferences.freezeScreenDuringCapture());
    EXPECT_EQ(preferences.selfTimerDurationSeconds(), 5);
    EXPECT_EQ(preferences.quickAccessPosition(), QuickAccessPosition::bottomRight);
    EXPECT_EQ(preferences.quickAccessMaxCount(), 5);
    EXPECT_FALSE(preferences.confirmURLSchemeActions());
    EXPECT_TRUE(preferences.historyEnabled());
    EXPECT_FALSE(preferences.historyPaused());
    EXPECT_EQ(preferences.historyMaxCount(), 50);
    EXPECT_EQ(preferences.historyMaxAgeDays(), 30);
    // Checked after all the getters have run, so it covers reading as well as creation.
    EXPECT_TRUE(defaults->keys().isEmpty());
    EXPECT_EQ(login.setCalls, 0);
}

TEST(AppPreferences, StoredValuesOfTheWrongKindReadAsDefaults)
{
    // One row: what the store holds, which getter reads it, and what that getter should return.
    // Getters have different return types, so results are compared as QVariant.
    struct Case
    {
        QString key;
        QVariant stored;
        std::function<QVariant(const AppPreferences&)> read;
        QVariant expected;
    };
    // Wraps a getter of some type into a function returning QVariant, which lets getters for
    // booleans, numbers and strings share one column of the table.
    auto asVariant = [](auto getter) { return [getter](const AppPreferences& p) { return QVariant::fromValue(getter(p)); }; };
    // The stored type has to match exactly. The text "false" and the number 0 are not booleans, so
    // playSound keeps its default true; 3.0 is not an integer, so the count reads 5 and not 3.
    // Names are compared with their case: "JPEG" and "arrow" are rejected, "jpeg" and "Arrow"
    // accepted. A capture preset must be bytes holding valid JSON, and an area of width 0 counts
    // as no selection.
    const std::vector<Case> cases = {
        {Keys::playSound, QString("false"), asVariant([](const AppPreferences& p) { return p.playSound(); }), true},
        {Keys::playSound, qint64(0), asVariant([](const AppPreferences& p) { return p.playSound(); }), true},
        {Keys::playSound, false, asVariant([](const AppPreferences& p) { return p.playSound(); }), false},
        {Keys::historyPaused, true, asVariant([](const AppPreferences& p) { return p.historyPaused(); }), true},
        {Keys::quickAccessMaxCount, qint64(9), asVariant([](const AppPreferences& p) { return p.quickAccessMaxCount(); }), 5},
        {Keys::quickAccessMaxCount, qint64(2), asVariant([](const AppPreferences& p) { return p.quickAccessMaxCount(); }), 2},
        {Keys::quickAccessMaxCount, 3.0, asVariant([](const AppPreferences& p) { return p.quickAccessMaxCount(); }), 5},
        {Keys::selfTimerDurationSeconds, QString("10"), asVariant([](const AppPreferences& p) { return p.selfTimerDurationSeconds(); }), 5},
        {Keys::historyMaxAgeDays, qint64(12), asVariant([](const AppPreferences& p) { return p.historyMaxAgeDays(); }), 12},
        {Keys::defaultImageFormat, QString("JPEG"), asVariant([](const AppPreferences& p) { return p.defaultImageFormatRawValue(); }), QString("png")},
        {Keys::defaultImageFormat, QString("jpeg"), asVariant([](const AppPreferences& p) { return p.defaultImageFormatRawValue(); }), QString("jpeg")},
        {Keys::defaultImageFormat, true, asVariant([](const AppPreferences& p) { return p.defaultImageFormatRawValue(); }), QString("png")},
        {Keys::quickAccessPosition, QString("bottomLeft"), asVariant([](const AppPreferences& p) { return p.quickAccessPositionRawValue(); }), QString("bottomLeft")},
        {Keys::quickAccessPosition, QString("topLeft"), asVariant([](const AppPreferences& p) { return p.quickAccessPositionRawValue(); }), QString("bottomRight")},
        {Keys::lastAnnotationTool, QString("Arrow"), asVariant([](const AppPreferences& p) { return p.lastAnnotationToolRawValue(); }), QString("Arrow")},
        {Keys::lastAnnotationTool, QString("arrow"), asVariant([](const AppPreferences& p) { return p.lastAnnotationToolRawValue(); }), QString("Freehand")},
        {Keys::capturePreset, QByteArray(R"({"aspectRatio":{"width":4,"height":3}})"), asVariant([](const AppPreferences& p) { return p.capturePreset().id(); }), QString("ratio-4-3")},
        {Keys::capturePreset, QByteArray("{not json"), asVariant([](const AppPreferences& p) { return p.capturePreset().id(); }), QString("freeform")},
        {Keys::capturePreset, QString(R"({"freeform":{}})"), asVariant([](const AppPreferences& p) { return p.capturePreset().id(); }), QString("freeform")},
        {Keys::lastCaptureSelection, areaJson(), asVariant([](const AppPreferences& p) { return p.lastCaptureSelection().has_value(); }), true},
        {Keys::lastCaptureSelection, QByteArray(R"({"area":{"localX":1,"localY":2,"width":0,"height":40,"screenID":7}})"), asVariant([](const AppPreferences& p) { return p.lastCaptureSelection().has_value(); }), false},
        {Keys::lastCaptureSelection, QByteArray("[]"), asVariant([](const AppPreferences& p) { return p.lastCaptureSelection().has_value(); }), false},
    };
    for (const Case& c : cases) {
        // A new store for each row keeps one row's value from influencing the next.
        auto defaults = UserDefaults::inMemory({{c.key, c.stored}});
        FakeLoginItem login;
        AppPreferences preferences(*defaults, login.access());
        EXPECT_EQ(c.read(preferences), c.expected) << c.key.toStdString() << " = " << c.stored.toString().toStdString();
        // Reading never rewrites what is stored.
        EXPECT_EQ(defaults->object(c.key), c.stored) << c.key.toStdString();
    }
}

// Walks the properties through Qt's meta-object system instead of naming them, so a property added
// later is covered without touching this test. It relies on each property having the same name as
// its settings key.
TEST(AppPreferences, EveryWritablePropertyWritesItsOwnKeyAndNotifiesOnlyOnChange)
{
    auto defaults = UserDefaults::inMemory();
    FakeLoginItem login;
    AppPreferences preferences(*defaults, login.access());
    const QMetaObject* meta = preferences.metaObject();
    int checked = 0;
    // Starting at propertyOffset() skips the properties inherited from QObject, which have no
    // settings key.
    for (int index = meta->propertyOffset(); index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        const QString name = QString::fromLatin1(property.name());
        ASSERT_TRUE(property.hasNotifySignal()) << property.name();
        // Read-only properties cannot be assigned. The login setting is left out because it goes
        // to the login item and not to the store, and has its own test.
        if (!property.isWritable() || name == QLatin1String("launchAtLogin"))
            continue;
        ++checked;
        const bool isSwitch = property.typeId() == QMetaType::Bool;
        const QVariant current = property.read(&preferences);
        // A value different from the default: the other Boolean, or 1 (the bottom of every count's range).
        const QVariant other = isSwitch ? QVariant(!current.toBool()) : QVariant(1);
        // Created inside the loop so that the counts below belong to this property alone.
        QSignalSpy notified(&preferences, property.notifySignal());

        // Assigning the present value must still write the key, although nothing is announced.
        // Both sides are converted to a number for the comparison, which turns booleans into 0 or
        // 1 and lets one line serve both kinds.
        EXPECT_TRUE(property.write(&preferences, current));
        EXPECT_EQ(notified.count(), 0) << property.name();
        EXPECT_EQ(defaults->object(name).toLongLong(), current.toLongLong()) << property.name();

        EXPECT_TRUE(property.write(&preferences, other));
        EXPECT_EQ(notified.count(), 1) << property.name();
        EXPECT_EQ(property.read(&preferences), other) << property.name();
        // The exact type matters because reading is strict about it: a count stored as something
        // other than an integer would read as its default at the next start.
        EXPECT_EQ(defaults->object(name).typeId(), isSwitch ? QMetaType::Bool : QMetaType::LongLong) << property.name();
        EXPECT_EQ(defaults->object(name).toLongLong(), other.toLongLong()) << property.name();
    }
    // Without this the test would pass even if the loop skipped everything, for example after a
    // change in how the properties are declared.
    EXPECT_GE(checked, 15);  // at least the switches and counts of the table
}

TEST(AppPreferences, StoredCountsOutsideTheirRangeReadAsUnset)
{
    // Every count of the table: its ends are kept, anything beyond reads as the default and stays stored as it is.
    struct Count
    {
        QString key;
        int defaultValue;
        int maximum;
        // A pointer to the getter, so that one loop can read a different property for each row.
        int (AppPreferences::*read)() const;
    };
    // The rows come from the same macro table that the preferences header provides, so a new count
    // is tested automatically. The second argument of each table row is not needed here and is
    // dropped.
    const std::vector<Count> counts = {
#define VX_COUNT_ROW(name, Name, defaultValue, maximum) {Keys::name, defaultValue, maximum, &AppPreferences::name},
        VX_APP_PREFERENCES_COUNTS(VX_COUNT_ROW)
#undef VX_COUNT_ROW
    };
    for (const Count& count : counts) {
        // Both ends of the range are accepted, and one step beyond either end gives the default,
        // not the nearest limit. The lowest 64-bit value and 2 to the power of 40 do not fit a
        // 32-bit int, so they check that the range is applied to large stored numbers too.
        const std::vector<std::pair<qint64, int>> cases = {
            {1, 1},
            {count.maximum, count.maximum},
            {0, count.defaultValue},
            {-1, count.defaultValue},
            {std::numeric_limits<qint64>::min(), count.defaultValue},
            {qint64(count.maximum) + 1, count.defaultValue},
            {qint64(1) << 40, count.defaultValue},
        };
        for (const auto& [stored, expected] : cases) {
            auto defaults = UserDefaults::inMemory({{count.key, stored}});
            FakeLoginItem login;
            AppPreferences preferences(*defaults, login.access());
            EXPECT_EQ((preferences.*count.read)(), expected) << count.key.toStdString() << " = " << stored;
            // An unusable number is ignored, not corrected: the store still holds it after the
            // read.
            EXPECT_EQ(defaults->object(count.key), QVariant(stored)) << count.key.toStdString();
        }
    }
}

// Reading and assigning treat out-of-range numbers differently. A stored value beyond the range
// reads as the default, whereas an assigned one moves to the nearest limit and is saved in that
// form.
TEST(AppPreferences, IntegersAreClampedWhenAssigned)
{
    auto defaults = UserDefaults::inMemory({{Keys::quickAccessMaxCount, qint64(9)}});
    FakeLoginItem login;
    AppPreferences preferences(*defaults, login.access());
    EXPECT_EQ(defaults->object(Keys::quickAccessMaxCount), qint64(9));

    QSignalSpy timer(&preferences, &AppPreferences::selfTimerDurationSecondsChanged);
    // 0 is raised to 1, and both the stored number and the signal's argument must be the corrected
    // value, not the one passed in.
    preferences.setSelfTimerDurationSeconds(0);
    EXPECT_EQ(preferences.selfTimerDurationSeconds(), 1);
    EXPECT_EQ(defaults->object(Keys::selfTimerDurationSeconds), qint64(1));
    // Stops the test here if there was no signal, because takeFirst() needs a non-empty list.
    ASSERT_EQ(timer.count(), 1);
    EXPECT_EQ(timer.takeFirst().at(0).toInt(), 1);

    preferences.setHistoryMaxAgeDays(400);
    EXPECT_EQ(preferences.historyMaxAgeDays(), 365);
    EXPECT_EQ(defaults->object(Keys::historyMaxAgeDays), qint64(365));
    preferences.setHistoryMaxCount(-5);
    EXPECT_EQ(defaults->object(Keys::historyMaxCount), qint64(1));
    // The stored 9 has been reading as the default 5, and the assigned 9 is limited to 5 as well.
    // The value therefore does not change, yet the write still happens and replaces the unusable 9
    // in the store.
    preferences.setQuickAccessMaxCount(9);
    EXPECT_EQ(defaults->object(Keys::quickAccessMaxCount), qint64(5));
}

TEST(AppPreferences, EveryAssignmentWritesThroughButOnlyChangesNotify)
{
    auto defaults = UserDefaults::inMemory();
    FakeLoginItem login;
    AppPreferences preferences(*defaults, login.access());
    QSignalSpy sound(&preferences, &AppPreferences::playSoundChanged);
    QSignalSpy format(&preferences, &AppPreferences::defaultImageFormatChanged);
    QSignalSpy selection(&preferences, &AppPreferences::lastCaptureSelectionChanged);

    // True is already the value in effect, but only as a default. Assigning it records it as a
    // choice in the store, without a signal because observers would see no difference.
    preferences.setPlaySound(true);
    EXPECT_EQ(defaults->object(Keys::playSound), true);
    EXPECT_EQ(sound.count(), 0);
    preferences.setPlaySound(false);
    EXPECT_EQ(sound.count(), 1);

    preferences.setDefaultImageFormat(ImageFormatPreference::png);
    EXPECT_EQ(defaults->object(Keys::defaultImageFormat), QString("png"));
    EXPECT_EQ(format.count(), 0);
    preferences.setDefaultImageFormat(ImageFormatPreference::jpeg);
    EXPECT_EQ(format.count(), 1);

    preferences.setQuickAccessPosition(QuickAccessPosition::bottomLeft);
    EXPECT_EQ(defaults->object(Keys::quickAccessPosition), QString("bottomLeft"));
    preferences.setLastAnnotationTool(AnnotationToolType::highlighter);
    EXPECT_EQ(defaults->object(Keys::lastAnnotationTool), QString("Highlighter"));
    // Compared after decoding, so the test depends on the preset surviving the round trip and not
    // on the exact JSON text.
    preferences.setCapturePreset(CapturePreset::allBuiltIns()[6]);
    EXPECT_EQ(CapturePreset::decode(defaults->object(Keys::capturePreset).toByteArray()), CapturePreset::allBuiltIns()[6]);

    const StoredCaptureSelection full(StoredCaptureSelection::Fullscreen{3});
    preferences.setLastCaptureSelection(full);
    EXPECT_EQ(selection.count(), 1);
    // Removes the key behind the preferences' back. If the next assignment were skipped as
    // unchanged, the key would stay missing.
    defaults->remove(Keys::lastCaptureSelection);
    preferences.setLastCaptureSelection(full);  // same value: rewritten, not announced
    EXPECT_EQ(defaults->object(Keys::lastCaptureSelection).toByteArray(), full.encode());
    EXPECT_EQ(selection.count(), 1);
    // No selection is expressed by removing the key, not by storing an empty value.
    preferences.setLastCaptureSelection(std::nullopt);
    EXPECT_FALSE(defaults->object(Keys::lastCaptureSelection).isValid());
    EXPECT_EQ(selection.count(), 2);

    // The snapshot reflects the assignments made above, such as the JPEG format, and not the
    // defaults the object started with.
    const AppPreferencesSnapshot snapshot = preferences.snapshot();
    EXPECT_EQ(snapshot, (AppPreferencesSnapshot{false, false, true, false, ImageFormatPreference::jpeg}));
}

TEST(AppPreferences, RememberingOffForgetsTheSelection)
{
    // Stored false at creation: the selection is removed, the only write of creation.
    auto defaults = UserDefaults::inMemory({{Keys::rememberLastCaptureSelection, false}, {Keys::lastCaptureSelection, areaJson()}});
    FakeLoginItem login;
    {
        // This object holds on to the first store, so it lives in a block of its own and is gone
        // before that store is replaced below.
        AppPreferences preferences(*defaults, login.access());
        EXPECT_FALSE(preferences.lastCaptureSelection());
        EXPECT_FALSE(defaults->object(Keys::lastCaptureSelection).isValid());
        // false -> false leaves the key alone.
        defaults->set(Keys::lastCaptureSelection, areaJson());
        // The flag is already false, so the forgetting step does not run again. The key put back
        // by hand just before shows this by surviving.
        preferences.setRememberLastCaptureSelection(false);
        EXPECT_TRUE(defaults->object(Keys::lastCaptureSelection).isValid());
    }

    // Second half: remembering is on by default, so the stored area is loaded. Switching it off
    // has to clear the value in memory, remove the key, save the switch itself and announce the
    // lost selection once.
    defaults = UserDefaults::inMemory({{Keys::lastCaptureSelection, areaJson()}});
    AppPreferences preferences(*defaults, login.access());
    ASSERT_TRUE(preferences.lastCaptureSelection());
    QSignalSpy selection(&preferences, &AppPreferences::lastCaptureSelectionChanged);
    preferences.setRememberLastCaptureSelection(false);
    EXPECT_FALSE(preferences.lastCaptureSelection());
    EXPECT_FALSE(defaults->object(Keys::lastCaptureSelection).isValid());
    EXPECT_EQ(defaults->object(Keys::rememberLastCaptureSelection), false);
    EXPECT_EQ(selection.count(), 1);
}

TEST(AppPreferences, LaunchAtLoginFollowsTheLoginItem)
{
    auto defaults = UserDefaults::inMemory();
    FakeLoginItem login;
    // Set before the preferences are created, since the initial value comes from the login item
    // and not from the store.
    login.enabled = true;
    AppPreferences preferences(*defaults, login.access());
    EXPECT_TRUE(preferences.launchAtLogin());

    // Asking for the state already in effect must not reach the login item, so the call count
    // stays at 0. Only the real change after it is passed on.
    preferences.setLaunchAtLogin(true);
    EXPECT_EQ(login.setCalls, 0);
    preferences.setLaunchAtLogin(false);
    EXPECT_EQ(login.setCalls, 1);
    EXPECT_FALSE(login.enabled);
    // The login item is the one place where this setting is kept. A copy in the store could
    // contradict it after a change made elsewhere.
    EXPECT_TRUE(defaults->keys().isEmpty());

    // A change that fails shows the real state again, and says so to observers.
    login.failChanges = true;
    QSignalSpy changed(&preferences, &AppPreferences::launchAtLoginChanged);
    preferences.setLaunchAtLogin(true);
    EXPECT_EQ(login.setCalls, 2);
    EXPECT_FALSE(preferences.launchAtLogin());
    // The value was false before and is false after, yet a signal is sent. A switch the user has
    // just turned on needs it to go back to off.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed.takeFirst().at(0).toBool());
}

// Files written by versions that still had the haptic switch (which nothing read) load as before: the other settings
// as stored, nothing set aside, and the old key left as it was.
TEST(AppPreferences, AFileWithTheRetiredHapticSwitchLoadsAsBefore)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.json");
    {
        // The inner block closes the file, which flushes the text to disk before the store opens
        // the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"hapticFeedbackEnabled": false, "playSound": false, "historyMaxCount": 12})");
    }
    auto defaults = UserDefaults::atFile(path);
    FakeLoginItem login;
    AppPreferences preferences(*defaults, login.access());
    EXPECT_EQ(preferences.metaObject()->indexOfProperty("hapticFeedbackEnabled"), -1) << "a setting nothing reads";
    EXPECT_FALSE(preferences.playSound());
    EXPECT_EQ(preferences.historyMaxCount(), 12);
    // Any assignment would do here: it makes the store write its file, which is the moment an
    // unknown key could get lost.
    preferences.setShowThumbnail(false);

    // A second store reads the file from disk, so these checks cover what was saved and not what
    // the first store holds in memory.
    auto reread = UserDefaults::atFile(path);
    EXPECT_EQ(reread->object(QStringLiteral("hapticFeedbackEnabled")), QVariant(false));
    EXPECT_EQ(reread->object(Keys::showThumbnail), QVariant(false));
    EXPECT_EQ(QDir(folder.path()).entryList({"defaults.json.corrupt-*"}), QStringList());
}

// Damaged settings must not keep the application from starting, nor may the damaged text be lost:
// defaults apply and the old content goes to a separate file.
TEST(AppPreferences, CorruptSettingsFileReadsAsDefaultsAndIsKeptAside)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"playSound\": false, oops");
    }
    auto defaults = UserDefaults::atFile(path);
    FakeLoginItem login;
    AppPreferences preferences(*defaults, login.access());
    // The broken text does contain playSound as false, but nothing is salvaged from a file that
    // fails to parse, so the default true applies.
    EXPECT_TRUE(preferences.playSound());
    // Writing after the failed load shows that the settings file is usable again, while the
    // damaged content must still be found next to it.
    preferences.setHistoryMaxCount(20);

    auto reread = UserDefaults::atFile(path);
    EXPECT_EQ(reread->object(Keys::historyMaxCount), qint64(20));
    const QStringList aside = QDir(folder.path()).entryList({"defaults.json.corrupt-*"});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder.filePath(aside.front()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The copy has to match the original byte for byte, so that it can still be repaired by hand.
    EXPECT_EQ(kept.readAll(), "{\"playSound\": false, oops");
}

// Another process (the command line) writes the shared file while the application runs.
TEST(AppPreferences, ReloadTakesOtherWritersValuesAnnouncesChangesAndWritesNothing)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("defaults.json"));
    auto defaults = UserDefaults::atFile(path);
    FakeLoginItem login;
    AppPreferences preferences(*defaults, login.access());
    // Done before the second store opens the file, so that store starts with this 40 and does not
    // overwrite it with older data.
    preferences.setHistoryMaxCount(40);

    auto other = UserDefaults::atFile(path);
    other->set(Keys::playSound, false);
    other->set(Keys::defaultImageFormat, QStringLiteral("jpeg"));
    other->set(Keys::historyMaxAgeDays, qint64(900));  // out of range: reads as the default, as at start
    other->set(Keys::historyMaxCount, qint64(40));     // unchanged
    login.enabled = true;                               // the autostart entry appeared
    // Keeps the exact bytes as they are before the reload. Comparing content, not just values,
    // also reveals a rewrite that changes the layout alone.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The spies are created after the assignment of 40 above, so they see the signals of the
    // reload and nothing earlier.
    QSignalSpy sound(&preferences, &AppPreferences::playSoundChanged);
    QSignalSpy format(&preferences, &AppPreferences::defaultImageFormatChanged);
    QSignalSpy age(&preferences, &AppPreferences::historyMaxAgeDaysChanged);
    QSignalSpy count(&preferences, &AppPreferences::historyMaxCountChanged);
    QSignalSpy loginItem(&preferences, &AppPreferences::launchAtLoginChanged);
    preferences.reload();

    EXPECT_FALSE(preferences.playSound());
    EXPECT_EQ(preferences.defaultImageFormat(), ImageFormatPreference::jpeg);
    EXPECT_EQ(preferences.historyMaxAgeDays(), AppPreferences::Defaults::historyMaxAgeDays);
    EXPECT_TRUE(preferences.launchAtLogin());
    EXPECT_EQ(sound.count(), 1);
    EXPECT_EQ(format.count(), 1);
    // The stored 900 is out of range and reads as the default, which is what the object already
    // had. Announcements depend on the value as read, so a changed file entry alone gives no
    // signal.
    EXPECT_EQ(age.count(), 0);
    EXPECT_EQ(count.count(), 0);
    EXPECT_EQ(loginItem.count(), 1);
    EXPECT_EQ(login.setCalls, 0) << "reading the login item never changes it";
    // Opening again after close() starts reading from the beginning, so the whole content is
    // compared.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "reload wrote to the file";
}
