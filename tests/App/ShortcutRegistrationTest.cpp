/*
 * Checks how default shortcuts get into the settings and how stored values are read back, always
 * through a store laid over in-memory defaults. A flag in the settings makes the first setup
 * happen once; after that, cleared or changed shortcuts are left alone. Reading has its own
 * fallback: a store given a default function answers with that default for a damaged value,
 * without rewriting it. A cleared or absent value still means no shortcut.
 */
#include "App/ShortcutRegistration.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/SystemShortcutStore.h"

#include <gtest/gtest.h>

namespace {

using Name = GlobalShortcutName;

// A null pointer gives no shortcut at all, which the tests must tell apart from an empty key
// sequence.
std::optional<QKeySequence> keys(const char* portable)
{
    if (!portable)
        return std::nullopt;
    // Portable text reads the same on each platform and in each language, unlike the native form.
    return QKeySequence::fromString(QString::fromLatin1(portable), QKeySequence::PortableText);
}

TEST(ShortcutRegistrationTest, DefaultsAreWrittenOncePerUser)
{
    struct Case
    {
        const char* name;
        QVariantMap stored;
        const char* fullScreen;
        const char* area;
        const char* window;
    };
    // With the flag unset, a readable shortcut is kept and an unreadable one is replaced by its
    // default. Alt+Print on the window name is removed, but only on that exact key and only in the
    // first setup: the last case has the flag set and keeps it.
    const Case cases[] = {
        {"first start", {}, "Print", "Shift+Print", nullptr},
        {"own full screen kept", {{"captureFullScreen", "Ctrl+Shift+F"}}, "Ctrl+Shift+F", "Shift+Print", nullptr},
        {"legacy window default cleared", {{"captureWindow", "Alt+Print"}}, "Print", "Shift+Print", nullptr},
        {"other window shortcut kept", {{"captureWindow", "Alt+Shift+Print"}}, "Print", "Shift+Print",
         "Alt+Shift+Print"},
        {"unreadable value counts as none", {{"captureArea", "Nonsense+++"}, {"captureFullScreen", 5}}, "Print",
         "Shift+Print", nullptr},
        {"flag set: cleared stays cleared", {{"hasSetDefaultShortcutsV3", true}, {"captureWindow", "Alt+Print"}},
         nullptr, nullptr, "Alt+Print"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto defaults = UserDefaults::inMemory(c.stored);
        // This store has no default function, so what it returns was really written and isn't a
        // fallback.
        SystemShortcutStore store(*defaults);
        ShortcutRegistration::setDefaultShortcutsIfNeeded(store);
        EXPECT_EQ(store.shortcut(Name::captureFullScreen), keys(c.fullScreen));
        EXPECT_EQ(store.shortcut(Name::captureArea), keys(c.area));
        EXPECT_EQ(store.shortcut(Name::captureWindow), keys(c.window));
        for (const Name other : {Name::captureAllInOne, Name::capturePreviousArea, Name::captureScrolling,
                                 Name::recordVideo})
            EXPECT_FALSE(store.shortcut(other)) << GlobalShortcutNames::rawValue(other).toStdString();
        // The flag ends up set in each case, whether or not any shortcut had to be written.
        EXPECT_TRUE(store.hasSetDefaultShortcuts());
    }
}

TEST(ShortcutRegistrationTest, ShortcutsAreStoredAsPortableTextUnderTheirNames)
{
    const auto defaults = UserDefaults::inMemory();
    SystemShortcutStore store(*defaults);
    QList<Name> changed;
    // The slot runs directly inside each change, so the list holds the names in the order in which
    // they were written.
    QObject::connect(&store, &SystemShortcutStore::shortcutChanged, [&](Name name) { changed << name; });
    ShortcutRegistration::setDefaultShortcutsIfNeeded(store);
    EXPECT_EQ(defaults->object("captureFullScreen"), QVariant("Print"));
    EXPECT_EQ(defaults->object("captureArea"), QVariant("Shift+Print"));
    EXPECT_EQ(defaults->object("hasSetDefaultShortcutsV3"), QVariant(true));
    EXPECT_EQ(changed, (QList<Name>{Name::captureFullScreen, Name::captureArea}));

    changed.clear();
    ShortcutRegistration::applySystemAlignedDefaults(store);  // the same values: no change to announce
    EXPECT_TRUE(changed.isEmpty());
    store.setShortcut(std::nullopt, Name::captureArea);
    // Clearing removes the entry from the settings instead of storing an empty text.
    EXPECT_FALSE(defaults->object("captureArea").isValid());
    EXPECT_EQ(changed, QList<Name>{Name::captureArea});
}

TEST(ShortcutRegistrationTest, SystemAlignedDefaultsOverwriteBoth)
{
    const auto defaults = UserDefaults::inMemory(
        {{"captureFullScreen", "F9"}, {"captureArea", "F10"}, {"captureWindow", "Alt+Print"}});
    SystemShortcutStore store(*defaults);
    // Unlike the first setup, this overwrites shortcuts already chosen and leaves the window name
    // alone, even when it holds Alt+Print.
    ShortcutRegistration::applySystemAlignedDefaults(store);
    EXPECT_EQ(store.shortcut(Name::captureFullScreen), keys("Print"));
    EXPECT_EQ(store.shortcut(Name::captureArea), keys("Shift+Print"));
    EXPECT_EQ(store.shortcut(Name::captureWindow), keys("Alt+Print"));
    EXPECT_TRUE(store.hasSetDefaultShortcuts());
}

TEST(ShortcutRegistrationTest, DamagedStoredValuesStandForTheDefaultAndClearedOnesForNone)
{
    struct Case
    {
        const char* name;
        QVariant stored;
        const char* fullScreen;  // what the full screen name then has
        const char* window;      // and the window name, which has no default
    };
    // The line runs between damaged and cleared: a wrong type or unreadable text brings the
    // default back, while an absent, null or empty value stands for a choice of no key. The window
    // name has no default, so damage there gives nothing.
    const Case cases[] = {
        {"number", 5, "Print", nullptr},
        {"object", QVariantMap{{"key", "Print"}}, "Print", nullptr},
        {"list", QVariantList{"Print"}, "Print", nullptr},
        {"Boolean", true, "Print", nullptr},
        {"unreadable text", "Nonsense+++", "Print", nullptr},
        {"missing", QVariant(), nullptr, nullptr},
        {"null", QVariant::fromValue(nullptr), nullptr, nullptr},
        {"empty text", "", nullptr, nullptr},
        {"a key of the person's", "F9", "F9", "F9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the flag already set the setup writes nothing, which leaves the store's reading as
        // the only source of a default.
        QVariantMap stored{{"hasSetDefaultShortcutsV3", true}};
        // An invalid variant stands for an absent key. The null case still gets in, because a
        // variant holding nullptr counts as valid.
        if (c.stored.isValid()) {
            stored.insert("captureFullScreen", c.stored);
            stored.insert("captureWindow", c.stored);
        }
        const auto defaults = UserDefaults::inMemory(stored);
        SystemShortcutStore store(*defaults, &ShortcutRegistration::defaultShortcut);
        ShortcutRegistration::setDefaultShortcutsIfNeeded(store);
        EXPECT_EQ(store.shortcut(Name::captureFullScreen), keys(c.fullScreen));
        EXPECT_EQ(store.shortcut(Name::captureWindow), keys(c.window));
        // The default is supplied on reading only; the damaged value stays in the settings.
        EXPECT_EQ(defaults->object("captureFullScreen"), c.stored) << "the file is left as it was";
    }
}

TEST(ShortcutRegistrationTest, NamesRoundTripTheirRawValues)
{
    // The order is checked as well, so adding or moving a name in the full list means changing
    // this list too.
    const QStringList expected{"captureArea",      "captureFullScreen", "captureAllInOne", "capturePreviousArea",
                               "captureScrolling", "captureWindow",     "recordVideo"};
    QStringList raw;
    for (const Name name : GlobalShortcutNames::all()) {
        raw << GlobalShortcutNames::rawValue(name);
        EXPECT_EQ(GlobalShortcutNames::fromRawValue(raw.last()), name);
    }
    EXPECT_EQ(raw, expected);
    // The match is case-sensitive.
    EXPECT_FALSE(GlobalShortcutNames::fromRawValue("CaptureArea"));
}

}  // namespace
