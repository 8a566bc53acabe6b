// The settings' controls as the keyboard and a screen reader reach them: a stepper keeps the focus at its ends,
// a reader's Toggle changes the setting, and each Clear Shortcut button is named after its row.
#include "Platform/UserDefaults.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "UI/Settings/SettingToggle.h"
#include "UI/Settings/SettingsStepper.h"
#include "UI/Settings/ShortcutsSettingsPane.h"
#include "support/FakeGlobalKeyGrabber.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(SettingsControlsAccessibilityTest, SpaceOnAStepperButtonStopsAtTheEndAndKeepsTheFocus)
{
    SettingsStepper stepper([](int value) { return QStringLiteral("Previews shown: %1").arg(value); }, 1, 5);
    stepper.setValue(5);
    // The spy starts after setValue(5), so only the presses below are counted.
    QSignalSpy steps(&stepper, &SettingsStepper::valueChangedByUser);
    stepper.show();
    stepper.activateWindow();
    // QApplication::focusWidget() is null until the window is active, so the focus is set and the
    // keys are sent only after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stepper));
    stepper.decreaseButton()->setFocus();
    // Each press goes to whatever holds the focus, not to a fixed button. Qt moves the focus off a
    // widget that gets disabled, so a button disabled at its end would send the later presses
    // elsewhere. From 5, four presses give 4, 3, 2, 1; the fifth and sixth leave 1.
    for (int press = 0; press < 6; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(stepper.value(), 1);
    EXPECT_EQ(steps.count(), 4) << "the presses past the end change nothing";
    EXPECT_EQ(QApplication::focusWidget(), stepper.decreaseButton());

    // The other end likewise, from the plus button.
    stepper.increaseButton()->setFocus();
    // From 1, four presses reach 5 and the last two must leave it there.
    for (int press = 0; press < 6; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(stepper.value(), 5);
    EXPECT_EQ(QApplication::focusWidget(), stepper.increaseButton());
}

TEST(SettingsControlsAccessibilityTest, AReadersToggleAndPressBothChangeTheSetting)
{
    SettingToggle toggle(QStringLiteral("Play sound on capture"), QString());
    QSignalSpy changes(&toggle, &SettingToggle::toggledByUser);
    auto* box = toggle.findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(reader->actionInterface(), nullptr);

    // Toggle flips the box without a click, so a setting that listened only for clicks would miss
    // it. The change has arrived when doAction returns.
    reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
    reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());  // an animated click
    // The press releases the button on a timer, so the second change needs the event loop to run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.count() == 2; }, 15000));
    EXPECT_EQ(changes.at(1).at(0).toBool(), false);

    // The box is off after the press, so this is a real change, yet toggledByUser must stay quiet.
    toggle.setChecked(true);
    EXPECT_EQ(changes.count(), 2) << "the setting's own changes are not the person's";
}

TEST(SettingsControlsAccessibilityTest, EachClearShortcutButtonIsNamedAfterItsRow)
{
    auto defaults = UserDefaults::inMemory();
    SystemShortcutStore store(*defaults);
    GlobalShortcuts shortcuts(store, std::make_unique<FakeGlobalKeyGrabber>());
    ShortcutsSettingsPane pane(shortcuts);
    QSet<QString> names;
    const QList<QToolButton*> buttons = pane.findChildren<QToolButton*>(QStringLiteral("clearShortcutButton"));
    ASSERT_EQ(buttons.size(), GlobalShortcutNames::all().size());
    for (QToolButton* button : buttons) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(reader, nullptr);
        // Equal names fall together in the set, so two rows named alike, or two with no name, make
        // it smaller than the list.
        names.insert(reader->text(QAccessible::Name));
    }
    EXPECT_EQ(names.size(), buttons.size()) << "no two alike";
    EXPECT_TRUE(names.contains(QStringLiteral("Clear Shortcut for Capture Area")))
        << QStringList(names.begin(), names.end()).join(" | ").toStdString();
}

}  // namespace
