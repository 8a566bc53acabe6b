/*
 * Builds the pane in the constructor and binds it to the preferences in two ways. Switches and
 * steppers are bound by SettingsBinding, while the two pop-up boxes are filled and bound here,
 * each with a lambda or method that shows the stored value and a handler that writes the person's
 * choice. Showing uses setCurrentIndex() and writing listens to activated(), which Qt emits for
 * the person's choice and not for a change made by code, so the two directions cannot feed each
 * other. Some rows also depend on a switch above them and are greyed out or hidden with it.
 */
#include "UI/Settings/ScreenshotSettingsPane.h"

#include "App/AppPreferences.h"
#include "UI/Settings/AccessibilityStatusRow.h"
#include "UI/Settings/SettingToggle.h"
#include "UI/Settings/SettingsBinding.h"
#include "UI/Settings/SettingsStepper.h"
#include "UI/Settings/SettingsStyle.h"
#include "Utilities/L10n.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>


// accessibilityTrusted is called once, in this constructor, and not kept, so the status row holds
// the same answer for as long as the pane lives.
ScreenshotSettingsPane::ScreenshotSettingsPane(AppPreferences& preferences, std::function<bool()> accessibilityTrusted,
                                               QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
{
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(20, 8 + 12, 20, 20);
    pane->setSpacing(14);

    QGroupBox* presets = SettingsStyle::section(L10n::tr("Presets"), pane);
    SettingsBinding::toggle(presets, preferences, L10n::tr("Enable capture presets"), L10n::tr("Use a saved preset for new captures."),
           &AppPreferences::capturePresetsEnabled, &AppPreferences::setCapturePresetsEnabled,
           &AppPreferences::capturePresetsEnabledChanged);
    QLabel* presetLabel = nullptr;
    // choice() returns an empty box; its label is fetched too, so that both can be greyed out
    // together.
    m_preset = SettingsBinding::choice(presets, L10n::tr("Default preset"), &presetLabel);
    m_preset->setObjectName(QStringLiteral("defaultPresetBox"));
    // The entries go in in the order of allBuiltIns(), so a box index is also an index into that
    // list. showPreset() and the activated() handler both rely on this, and an extra or sorted
    // entry would break them.
    for (const CapturePreset& preset : CapturePreset::allBuiltIns())
        m_preset->addItem(preset.displayName(), preset.id());
    // Has to follow the filling: an empty box has no entry to select.
    showPreset();
    // Captures the label pointer by value, so choice() must have set it already. The label belongs
    // to the section box and lives as long as the pane's rows do.
    const auto enablePresets = [this, presetLabel](bool enabled) {
        m_preset->setEnabled(enabled);
        presetLabel->setEnabled(enabled);
    };
    enablePresets(preferences.capturePresetsEnabled());
    connect(&preferences, &AppPreferences::capturePresetsEnabledChanged, this, enablePresets);
    connect(&preferences, &AppPreferences::capturePresetChanged, this, &ScreenshotSettingsPane::showPreset);
    // Choosing the entry that is already shown also arrives here and stores the built-in preset
    // again.
    connect(m_preset, &QComboBox::activated, this, [this](int index) {
        // Keeps an index outside the list, such as -1 for no entry, from reaching the subscript
        // below.
        if (index >= 0 && index < CapturePreset::allBuiltIns().size())
            m_preferences.setCapturePreset(CapturePreset::allBuiltIns()[index]);
    });

    QGroupBox* capture = SettingsStyle::section(L10n::tr("Capture"), pane);
    SettingsBinding::stepper(capture, preferences, QT_TRANSLATE_NOOP("L10n", "Self timer: %1 seconds"), 1, 60,
            &AppPreferences::selfTimerDurationSeconds, &AppPreferences::setSelfTimerDurationSeconds,
            &AppPreferences::selfTimerDurationSecondsChanged);
    SettingsBinding::toggle(capture, preferences, L10n::tr("Freeze screen when taking a screenshot"),
           L10n::tr("Use this option to capture hover states, animations, or fast-moving content. All-in-One only: "
                    "Capture Area always shows the screen as it was when it began."),
           &AppPreferences::freezeScreenDuringCapture, &AppPreferences::setFreezeScreenDuringCapture,
           &AppPreferences::freezeScreenDuringCaptureChanged);
    SettingsBinding::toggle(capture, preferences, L10n::tr("Open annotation window after capture"), QString(),
           &AppPreferences::openAnnotationEditorAfterCapture, &AppPreferences::setOpenAnnotationEditorAfterCapture,
           &AppPreferences::openAnnotationEditorAfterCaptureChanged);
    SettingsBinding::toggle(capture, preferences, L10n::tr("Remember last area or full screen capture"), QString(),
           &AppPreferences::rememberLastCaptureSelection, &AppPreferences::setRememberLastCaptureSelection,
           &AppPreferences::rememberLastCaptureSelectionChanged);
    SettingsBinding::toggle(capture, preferences, L10n::tr("Auto-scroll during scrolling capture"),
           L10n::tr("Vellumix scrolls the window for you (through the X server's XTEST extension, or the "
                    "desktop's remote desktop portal on Wayland). Turn off to scroll manually."),
           &AppPreferences::autoScrollDuringScrollingCapture, &AppPreferences::setAutoScrollDuringScrollingCapture,
           &AppPreferences::autoScrollDuringScrollingCaptureChanged);
    m_accessibility = new AccessibilityStatusRow(capture);
    capture->layout()->addWidget(m_accessibility);
    // An empty callback counts as not trusted: && stops before the call, which would otherwise
    // throw.
    m_accessibility->setTrusted(accessibilityTrusted && accessibilityTrusted());
    // The row is already a child of the section box, so showing it places it in the pane and does
    // not open a window of its own.
    m_accessibility->setVisible(preferences.autoScrollDuringScrollingCapture());
    connect(&preferences, &AppPreferences::autoScrollDuringScrollingCaptureChanged, m_accessibility,
            &QWidget::setVisible);

    QGroupBox* quickAccess = SettingsStyle::section(L10n::tr("Quick Access"), pane);
    QComboBox* position = SettingsBinding::choice(quickAccess, L10n::tr("Position"));
    position->setObjectName(QStringLiteral("quickAccessPositionBox"));
    // Here the raw value is stored with each entry and used to find it again, so unlike the
    // presets these entries do not depend on their index.
    for (const QuickAccessPosition corner : QuickAccessPosition::allCases())
        position->addItem(corner.title(), corner.rawValue());
    const auto showPosition = [this, position] {
        // findData() returns -1 when no entry has the stored raw value, and the box then shows no
        // selection.
        position->setCurrentIndex(position->findData(m_preferences.quickAccessPosition().rawValue()));
    };
    showPosition();
    connect(&preferences, &AppPreferences::quickAccessPositionChanged, position, showPosition);
    connect(position, &QComboBox::activated, this, [this, position](int index) {
        // The raw value is turned back into a corner; if that gives no result, nothing is written.
        if (const auto corner = QuickAccessPosition::fromRawValue(position->itemData(index).toString()))
            m_preferences.setQuickAccessPosition(*corner);
    });
    SettingsBinding::stepper(quickAccess, preferences, QT_TRANSLATE_NOOP("L10n", "Previews shown: %1"), 1, 5,
            &AppPreferences::quickAccessMaxCount, &AppPreferences::setQuickAccessMaxCount,
            &AppPreferences::quickAccessMaxCountChanged);
    pane->addStretch();
}

// Runs once while the pane is built and again at each capturePresetChanged, including a change
// that came from this very box.
void ScreenshotSettingsPane::showPreset()
{
    // A stored preset that is none of the entries (another name, other numbers) selects nothing.
    const QList<CapturePreset>& entries = CapturePreset::allBuiltIns();
    // indexOf() compares whole presets and returns the position or -1: a match with the third
    // entry selects index 2, and -1 clears the box.
    m_preset->setCurrentIndex(int(entries.indexOf(m_preferences.capturePreset())));
}
