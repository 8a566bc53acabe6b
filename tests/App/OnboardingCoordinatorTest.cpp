/*
 * Drives the first-run guide through its steps and checks what each answer writes. Guide connects
 * a coordinator to preferences and shortcut storage over one in-memory store, while the desktop
 * and the login item are fakes that work on the fixture's plain fields. A test sets those fields,
 * calls the coordinator, then looks at the step, the stored values and the counters. The step is
 * stored as a number from 0 to 5, and pages that do not apply are passed over on the way.
 */
#include "App/AppPreferences.h"
#include "App/OnboardingCoordinator.h"
#include "App/OnboardingDesktop.h"
#include "App/TakenShortcutNotice.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/SystemShortcutStore.h"

#include <gtest/gtest.h>

namespace {

using GuideStep = OnboardingStep;


struct Guide
{
    explicit Guide(QVariantMap stored = {}, GuideStep start = GuideStep::welcome)
        : defaults(UserDefaults::inMemory(stored))
        , preferences(*defaults, std::make_shared<FakeLoginItem>(*this))
        , shortcuts(*defaults)
        , desktop(*this)
        , coordinator(*defaults, preferences, shortcuts, desktop, start, [this] { ++finished; })
    {
    }

    std::optional<QString> stored(GlobalShortcutName name) const
    {
        const std::optional<QKeySequence> keys = shortcuts.shortcut(name);
        return keys ? std::optional(keys->toString(QKeySequence::PortableText)) : std::nullopt;
    }
    qint64 storedStep() const { return defaults->integerForKey(OnboardingCoordinator::stepKey); }

    // The guide's login item fields, counting changes.
    struct FakeLoginItem final : LoginItemAccess
    {
        explicit FakeLoginItem(Guide& guide) : g(guide) {}
        bool isEnabled() const override { return g.loginItem; }
        bool setEnabled(bool on) override
        {
            // Counts calls, not changes of value, so a test can also prove that the login item was
            // left alone.
            ++g.loginItemCalls;
            g.loginItem = on;
            return true;
        }
        Guide& g;
    };

    // Answers from the guide's fields.
    struct FakeDesktop final : OnboardingDesktop
    {
        // Keeps a reference to the guide, so a field changed in the middle of a test shows in the
        // next answer.
        explicit FakeDesktop(const Guide& guide) : g(guide) {}
        bool screenCaptureGranted() const override { return g.granted; }
        bool knowsKeyboardSettings() const override { return g.settingsKnown; }
        bool systemShortcutsEnabled() const override { return g.systemKeysOn; }
        bool shortcutTaken(GlobalShortcutName name) const override { return g.taken.contains(name); }
        const Guide& g;
    };

    // These fields stand above the preferences and the coordinator because initialisation follows
    // declaration order. The fakes read them, so they need their values before an object that may
    // question a fake is constructed.
    bool loginItem = false;
    int loginItemCalls = 0;
    bool granted = true;
    bool systemKeysOn = true;
    bool settingsKnown = true;
    QList<GlobalShortcutName> taken;
    int finished = 0;
    std::unique_ptr<UserDefaults> defaults;
    AppPreferences preferences;
    SystemShortcutStore shortcuts;
    FakeDesktop desktop;
    OnboardingCoordinator coordinator;
};

TEST(OnboardingCoordinatorTest, YesSetsTheShortcutsAndLoginAndVisitsTheSystemKeysPage)
{
    // The stored Ctrl+3 is there to be replaced: a yes overwrites an existing binding with Print.
    Guide guide({{"captureFullScreen", "Ctrl+3"}});
    EXPECT_FALSE(guide.defaults->object(OnboardingCoordinator::stepKey).isValid()) << "the start step is not written";
    // Goes from welcome, 0, straight to setDefault, 2: the screen page is passed over because
    // granted is true.
    guide.coordinator.advance();
    EXPECT_EQ(guide.storedStep(), 2) << "a readable screen needs no page of its own";
    ASSERT_EQ(guide.coordinator.step(), GuideStep::setDefault);

    guide.coordinator.applyDefaultSetup(true);
    EXPECT_EQ(guide.coordinator.step(), GuideStep::disableSystemShortcuts);
    EXPECT_EQ(guide.storedStep(), 3);
    EXPECT_EQ(guide.stored(GlobalShortcutName::captureFullScreen), QStringLiteral("Print"));
    EXPECT_EQ(guide.stored(GlobalShortcutName::captureArea), QStringLiteral("Shift+Print"));
    EXPECT_TRUE(guide.shortcuts.hasSetDefaultShortcuts());
    EXPECT_TRUE(guide.defaults->boolForKey(OnboardingCoordinator::setAsDefaultKey));
    EXPECT_TRUE(guide.loginItem);
    EXPECT_EQ(guide.loginItemCalls, 1);

    // "Done" stays while the desktop's keys are on, then moves on once they are off.
    EXPECT_FALSE(guide.coordinator.confirmSystemShortcutsDisabled());
    EXPECT_EQ(guide.coordinator.step(), GuideStep::disableSystemShortcuts);
    guide.systemKeysOn = false;
    EXPECT_TRUE(guide.coordinator.confirmSystemShortcutsDisabled());
    EXPECT_EQ(guide.coordinator.step(), GuideStep::tweak);
    guide.coordinator.advance();
    EXPECT_EQ(guide.coordinator.shortcutDescription(GlobalShortcutName::captureArea), QStringLiteral("Shift+Print"));
    EXPECT_EQ(guide.coordinator.shortcutDescription(GlobalShortcutName::recordVideo), QStringLiteral("No shortcut"));
    guide.taken = {GlobalShortcutName::captureFullScreen};
    EXPECT_EQ(guide.coordinator.shortcutDescription(GlobalShortcutName::captureFullScreen), QStringLiteral("Print (taken)"))
        << "as the tray menu says it";

    guide.coordinator.advance();  // from ready: finished
    EXPECT_EQ(guide.finished, 1);
    EXPECT_TRUE(guide.defaults->boolForKey(OnboardingCoordinator::completedKey));
    // The stored step goes back to 0 while the live one stays on ready, so the two differ after
    // finishing.
    EXPECT_EQ(guide.storedStep(), 0);
    EXPECT_EQ(guide.coordinator.step(), GuideStep::ready) << "finishing leaves the step as it was";
}

TEST(OnboardingCoordinatorTest, NotNowClearsTheTwoShortcutsLeavesLoginAndSkipsTheSystemKeysPage)
{
    // Starts with the very shortcuts that a yes would set, so that their removal can be seen.
    // captureWindow is outside the pair and must survive.
    Guide guide({{"captureFullScreen", "Print"}, {"captureArea", "Shift+Print"}, {"captureWindow", "Alt+W"}},
                GuideStep::setDefault);
    guide.coordinator.applyDefaultSetup(false);
    EXPECT_EQ(guide.coordinator.step(), GuideStep::tweak);
    EXPECT_FALSE(guide.stored(GlobalShortcutName::captureFullScreen));
    EXPECT_FALSE(guide.stored(GlobalShortcutName::captureArea));
    EXPECT_EQ(guide.stored(GlobalShortcutName::captureWindow), QStringLiteral("Alt+W"));
    EXPECT_TRUE(guide.shortcuts.hasSetDefaultShortcuts());
    EXPECT_FALSE(guide.defaults->boolForKey(OnboardingCoordinator::setAsDefaultKey));
    // The valid object shows that the no was stored as an answer, which a false value alone would
    // not prove.
    EXPECT_TRUE(guide.defaults->object(OnboardingCoordinator::setAsDefaultKey).isValid());
    // A no does not switch the login item off; it makes no call and leaves the setting as it is.
    EXPECT_EQ(guide.loginItemCalls, 0);
    EXPECT_EQ(guide.coordinator.shortcutDescription(GlobalShortcutName::captureArea), QStringLiteral("No shortcut"));
}

TEST(OnboardingCoordinatorTest, AResumedGuideRemembersTheAnswerAndDoneChecksOnlyAfterYes)
{
    {
        // The key is written out instead of taken from setAsDefaultKey, so the test also fails if
        // the stored name changes and earlier answers can no longer be found.
        Guide resumed({{"onboardingSetAsDefaultV1", true}}, GuideStep::disableSystemShortcuts);
        EXPECT_TRUE(resumed.coordinator.setAsDefaultChosen());
        EXPECT_FALSE(resumed.coordinator.confirmSystemShortcutsDisabled());
        resumed.coordinator.advance();  // "I'll do it later" needs no check
        EXPECT_EQ(resumed.coordinator.step(), GuideStep::tweak);
    }
    // No yes is stored, so "Done" has nothing to check and goes on although systemKeysOn is still
    // true.
    Guide declined({}, GuideStep::disableSystemShortcuts);
    EXPECT_TRUE(declined.coordinator.confirmSystemShortcutsDisabled());
    EXPECT_EQ(declined.coordinator.step(), GuideStep::tweak);
}

// A plain window manager has no keyboard settings we know (nor could read): after "Yes!", "Done" goes on even
// though its screenshot keys count as on, and the keys it holds are named on the page once, not again by the
// notice about taken keys.
TEST(OnboardingCoordinatorTest, WhereTheDesktopsKeyboardSettingsAreUnknownDoneGoesOnAndHeldKeysAreNamedOnce)
{
    Guide guide({}, GuideStep::setDefault);
    guide.settingsKnown = false;
    guide.systemKeysOn = true;
    // Matters after the yes below, which binds Print to this action. captureArea gets a key too
    // but is not in taken, so one held key comes back, not two.
    guide.taken = {GlobalShortcutName::captureFullScreen};
    guide.coordinator.applyDefaultSetup(true);
    ASSERT_EQ(guide.coordinator.step(), GuideStep::disableSystemShortcuts);
    EXPECT_FALSE(guide.coordinator.knowsDesktopKeyboardSettings());

    const QList<TakenShortcutNotice::Taken> held = guide.coordinator.takeHeldCaptureKeys();
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held.first().name, GlobalShortcutName::captureFullScreen);
    EXPECT_EQ(held.first().keys, QKeySequence(Qt::Key_Print));
    // A new notice object over the same defaults finds the key already announced, so the record
    // lives in the store and not in the coordinator.
    EXPECT_TRUE(TakenShortcutNotice(*guide.defaults).unannounced(held).isEmpty()) << "the notice names it no more";

    EXPECT_TRUE(guide.coordinator.confirmSystemShortcutsDisabled());
    EXPECT_EQ(guide.coordinator.step(), GuideStep::tweak);
}

TEST(OnboardingCoordinatorTest, TheScreenPageShowsOnlyWhileTheScreenCannotBeRead)
{
    {
        // granted is true by default, so the page has no purpose here. Unlike a start on welcome,
        // this one writes a step: the 2 it moved on to.
        Guide resumed({}, GuideStep::screenRecording);
        EXPECT_EQ(resumed.coordinator.step(), GuideStep::setDefault) << "a guide left there resumes past it";
        EXPECT_EQ(resumed.storedStep(), 2);
    }
    Guide guide;
    guide.granted = false;
    guide.coordinator.refreshScreenRecordingStatus();
    guide.coordinator.advance();
    EXPECT_EQ(guide.coordinator.step(), GuideStep::screenRecording);
    EXPECT_FALSE(guide.coordinator.screenRecordingGranted());
    EXPECT_FALSE(guide.coordinator.didRequestPermission());
    // Asking is remembered on its own and does not count as permission: the fake still answers
    // false, and so does the coordinator.
    guide.coordinator.requestScreenRecording();
    EXPECT_TRUE(guide.coordinator.didRequestPermission());
    EXPECT_FALSE(guide.coordinator.screenRecordingGranted());
    guide.granted = true;
    guide.coordinator.refreshScreenRecordingStatus();
    EXPECT_TRUE(guide.coordinator.screenRecordingGranted());
}

TEST(OnboardingCoordinatorTest, StoredStepsOutsideTheRangeNameNoStep)
{
    EXPECT_EQ(OnboardingSteps::fromRawValue(3), GuideStep::disableSystemShortcuts);
    EXPECT_EQ(OnboardingSteps::fromRawValue(0), GuideStep::welcome);
    EXPECT_EQ(OnboardingSteps::fromRawValue(5), GuideStep::ready);
    // -1 and 6 lie just outside the valid range of 0 to 5. Such a number gives no step, not the
    // nearest one.
    for (const long long other : {-1LL, 6LL, 9LL})
        EXPECT_FALSE(OnboardingSteps::fromRawValue(other)) << other;
}

}  // namespace
