/*
 * Lays out three sections in the constructor and ties them to two objects it does not own: the
 * preferences, which hold the switches and limits, and the history store, which holds the items.
 * Control changes go to the preferences, and their change signals come back to update the rows.
 * For the two limits the same signals also run applyRetention(), which prunes the store. The
 * store's own signal keeps the clear button in step with whether there are items.
 */
#include "UI/Settings/HistorySettingsPane.h"

#include "App/AppPreferences.h"
#include "History/CaptureHistoryStore.h"
#include "UI/History/ClearHistoryConfirmation.h"
#include "UI/Settings/SettingToggle.h"
#include "UI/Settings/SettingsBinding.h"
#include "UI/Settings/SettingsStepper.h"
#include "UI/Settings/SettingsStyle.h"
#include "Utilities/L10n.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>


// Both references are kept and used by slots long after construction, so the preferences and the
// store must outlive the pane.
HistorySettingsPane::HistorySettingsPane(AppPreferences& preferences, CaptureHistoryStore& store, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_store(store)
{
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(20, 8 + 12, 20, 20);
    pane->setSpacing(8);

    QGroupBox* recording = SettingsStyle::section(L10n::tr("History Recording"), pane);
    SettingsBinding::toggle(recording, preferences, L10n::tr("Save capture history"),
           L10n::tr("Keep a private, local history of completed screenshots."), &AppPreferences::historyEnabled,
           &AppPreferences::setHistoryEnabled, &AppPreferences::historyEnabledChanged);
    m_pause = SettingsBinding::toggle(recording, preferences, L10n::tr("Pause history"),
                     L10n::tr("Temporarily stop adding new screenshots without deleting existing history."),
                     &AppPreferences::historyPaused, &AppPreferences::setHistoryPaused,
                     &AppPreferences::historyPausedChanged);
    // Greyed out, not changed, while history is off: turning it on again brings the pause back.
    m_pause->setEnabled(preferences.historyEnabled());
    // The signal's bool goes straight into setEnabled(). The switch is the receiver, so the
    // connection ends with it although the preferences live on.
    connect(&preferences, &AppPreferences::historyEnabledChanged, m_pause, &QWidget::setEnabled);
    SettingsStyle::footer(L10n::tr("Capture history stays on this computer and can be cleared at any time."), pane);
    pane->addSpacing(6);

    QGroupBox* retention = SettingsStyle::section(L10n::tr("Retention"), pane);
    SettingsBinding::stepper(retention, preferences, QT_TRANSLATE_NOOP("L10n", "Maximum items: %1"), 1, 500,
            &AppPreferences::historyMaxCount, &AppPreferences::setHistoryMaxCount,
            &AppPreferences::historyMaxCountChanged);
    SettingsBinding::stepper(retention, preferences, QT_TRANSLATE_NOOP("L10n", "Maximum age: %1 days"), 1, 365,
            &AppPreferences::historyMaxAgeDays, &AppPreferences::setHistoryMaxAgeDays,
            &AppPreferences::historyMaxAgeDaysChanged);
    // Both limits lead to one slot that takes no argument: the number carried by the signal is
    // dropped and applyRetention() reads the two current values itself.
    connect(&preferences, &AppPreferences::historyMaxCountChanged, this, &HistorySettingsPane::applyRetention);
    connect(&preferences, &AppPreferences::historyMaxAgeDaysChanged, this, &HistorySettingsPane::applyRetention);
    pane->addSpacing(6);

    QGroupBox* clearing = SettingsStyle::section(QString(), pane);
    m_clear = new QPushButton(L10n::tr("Clear History"), clearing);
    m_clear->setObjectName(QStringLiteral("clearHistorySettingsButton"));
    // Destructive: drawn in red text, as the confirmation's button is.
    QPalette red = m_clear->palette();
    red.setColor(QPalette::ButtonText, QColor(0xd7, 0x26, 0x1e));
    m_clear->setPalette(red);
    auto* row = new QHBoxLayout;
    row->addWidget(m_clear);
    row->addStretch();
    static_cast<QVBoxLayout*>(clearing->layout())->addLayout(row);
    // One lambda gives the button its starting state and then follows the store, so both cases use
    // the same test.
    const auto followStore = [this] { m_clear->setEnabled(!m_store.index().items.isEmpty()); };
    followStore();
    connect(&store, &CaptureHistoryStore::indexChanged, m_clear, followStore);
    // window() is evaluated at the click, because a pane may be put into its window only after it
    // has been built.
    connect(m_clear, &QPushButton::clicked, this, [this] { ClearHistoryConfirmation::present(window(), m_store); });
    SettingsStyle::footer(L10n::tr("Pinned history items are exempt from automatic retention, but Clear History "
                                   "removes them too."),
                          pane);
    pane->addStretch();
}

// Passes both limits although just one has changed. With 50 items and 30 days stored, a step down
// to 49 prunes with 49 and 30. A held stepper button makes many steps, so this can run several
// times in a row.
void HistorySettingsPane::applyRetention()
{
    // Pruning writes the index, whatever it removed.
    m_store.prune(m_preferences.historyMaxCount(), m_preferences.historyMaxAgeDays());
}
