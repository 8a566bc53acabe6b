/*
 * Walks the settings window's tab history through clicks, back and forward, and checks the
 * recorded tabs, the position among them and what the two buttons would offer. The history works
 * like a browser's: a position moves along a list, and a new visit cuts off whatever lies ahead of
 * it. The remaining tests cover a selection of nothing, the exact matching of tab names, and the
 * version text with its parts absent or empty.
 */
#include "App/AppVersionString.h"
#include "App/SettingsNavigation.h"

#include <gtest/gtest.h>

namespace {

// One step of a walk through the window: a click on a tab row, or a toolbar button.
struct Visit
{
    // Only a click reads the tab; back and forward leave it at its default.
    enum Kind { click, back, forward } kind;
    SettingsTab::Value tab = SettingsTab::general;
};

// Joins the raw values so that a whole history can be compared with one readable string.
QString names(const std::vector<SettingsTab>& tabs)
{
    QStringList raw;
    for (const SettingsTab tab : tabs)
        raw << tab.rawValue();
    return raw.join(QLatin1Char(','));
}

TEST(SettingsNavigationTest, BackAndForwardFollowTheVisits)
{
    using T = SettingsTab;
    struct Case
    {
        const char* name;
        T::Value start;
        QList<Visit> steps;
        // The full list, including entries ahead of the current position; going back moves the
        // index but removes nothing.
        const char* history;
        int index;
        T::Value shown;
        bool canGoBack;
        bool canGoForward;
    };
    // In the case that drops what was ahead, the visits fill positions 0 to 2, back moves to 1,
    // and the click on storage replaces position 2. Repeating the tab already shown is no visit,
    // but returning to an earlier tab by a click appends it once more.
    const Case cases[] = {
        {"opened", T::general, {}, "general", 0, T::general, false, false},
        {"three visits then back", T::general, {{Visit::click, T::shortcuts}, {Visit::click, T::history}, {Visit::back}},
         "general,shortcuts,history", 1, T::shortcuts, true, true},
        {"forward again adds nothing", T::general,
         {{Visit::click, T::shortcuts}, {Visit::click, T::history}, {Visit::back}, {Visit::forward}},
         "general,shortcuts,history", 2, T::history, true, false},
        {"a visit after back drops what was ahead", T::general,
         {{Visit::click, T::shortcuts}, {Visit::click, T::history}, {Visit::back}, {Visit::click, T::storage}},
         "general,shortcuts,storage", 2, T::storage, true, false},
        {"a tab may come back", T::general, {{Visit::click, T::storage}, {Visit::click, T::general}},
         "general,storage,general", 2, T::general, true, false},
        {"the row already shown adds nothing", T::general,
         {{Visit::click, T::storage}, {Visit::click, T::storage}}, "general,storage", 1, T::storage, true, false},
        {"back at the start and forward at the end do nothing", T::history,
         {{Visit::back}, {Visit::click, T::about}, {Visit::forward}, {Visit::back}, {Visit::back}}, "history,about", 0,
         T::history, false, true},
        {"visiting the entry reached by back adds nothing", T::general,
         {{Visit::click, T::about}, {Visit::back}, {Visit::click, T::general}}, "general,about", 0, T::general, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh navigation whose history already holds the start tab at index 0.
        SettingsNavigation navigation(c.start);
        for (const Visit& step : c.steps) {
            if (step.kind == Visit::click)
                navigation.select(SettingsTab(step.tab));
            else if (step.kind == Visit::back)
                navigation.goBack();
            else
                navigation.goForward();
        }
        EXPECT_EQ(names(navigation.history()), QString::fromLatin1(c.history));
        EXPECT_EQ(navigation.historyIndex(), c.index);
        EXPECT_EQ(navigation.shownTab(), c.shown);
        EXPECT_EQ(navigation.canGoBack(), c.canGoBack);
        EXPECT_EQ(navigation.canGoForward(), c.canGoForward);
    }
}

TEST(SettingsNavigationTest, NoSelectionShowsGeneralAndRecordsNothing)
{
    SettingsNavigation navigation(SettingsTab::storage);
    navigation.select(std::nullopt);
    // The shown tab and the history part ways here: general is shown as a fallback while storage
    // stays the only recorded visit.
    EXPECT_EQ(navigation.shownTab(), SettingsTab::general);
    EXPECT_EQ(names(navigation.history()), QStringLiteral("storage"));
}

TEST(SettingsNavigationTest, TabRawValuesMatchExactly)
{
    EXPECT_EQ(SettingsTab::fromRawValue(QStringLiteral("storage")), SettingsTab(SettingsTab::storage));
    // No trimming, case folding or lookup by number takes place, so a near miss gives nothing
    // rather than some tab.
    for (const char* other : {"Storage", " storage", "storage ", "", "5"})
        EXPECT_FALSE(SettingsTab::fromRawValue(QString::fromLatin1(other))) << other;
}

TEST(SettingsNavigationTest, VersionLine)
{
    const QString dash(QChar(0x2014));
    EXPECT_EQ(AppVersionString::make(QStringLiteral("1.4.2"), QStringLiteral("87")), QStringLiteral("Version 1.4.2 (87)"));
    // An empty build is treated like an absent one, and the parentheses go with it.
    EXPECT_EQ(AppVersionString::make(QStringLiteral("1.4.2"), QString()), QStringLiteral("Version 1.4.2"));
    EXPECT_EQ(AppVersionString::make(QStringLiteral("1.4.2"), std::nullopt), QStringLiteral("Version 1.4.2"));
    EXPECT_EQ(AppVersionString::make(std::nullopt, QStringLiteral("87")), QStringLiteral("Version %1 (87)").arg(dash));
    EXPECT_EQ(AppVersionString::make(std::nullopt, std::nullopt), QStringLiteral("Version ") + dash);
    // An empty version isn't treated like an absent one: only the absent one gets the dash, so
    // here the text ends after the space.
    EXPECT_EQ(AppVersionString::make(QString(), QString()), QStringLiteral("Version "));
}

}  // namespace
