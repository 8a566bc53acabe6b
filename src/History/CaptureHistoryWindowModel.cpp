/*
 * Answers the window's questions straight from the store and the preferences and keeps no copy of
 * either, so a getter called after `changed` reads the current values. Three source signals feed
 * that one signal, which doesn't say what changed, so a listener has to query everything again.
 */
#include "History/CaptureHistoryWindowModel.h"

#include "App/AppPreferences.h"
#include "History/CaptureHistoryStore.h"
#include "Utilities/L10n.h"

// Both objects are held by reference and must outlive the model.
CaptureHistoryWindowModel::CaptureHistoryWindowModel(CaptureHistoryStore& store, AppPreferences& preferences, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_preferences(preferences)
{
    connect(&store, &CaptureHistoryStore::indexChanged, this, &CaptureHistoryWindowModel::changed);
    connect(&preferences, &AppPreferences::historyEnabledChanged, this, &CaptureHistoryWindowModel::changed);
    connect(&preferences, &AppPreferences::historyPausedChanged, this, &CaptureHistoryWindowModel::changed);
}

bool CaptureHistoryWindowModel::isEmpty() const
{
    return m_store.index().items.isEmpty();
}

QString CaptureHistoryWindowModel::pauseTitle() const
{
    return L10n::translated(m_preferences.historyPaused() ? QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Resume History")) : QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Pause History")));
}

QString CaptureHistoryWindowModel::pauseSymbol() const
{
    return m_preferences.historyPaused() ? QStringLiteral("play.circle") : QStringLiteral("pause.circle");
}

bool CaptureHistoryWindowModel::isPauseEnabled() const
{
    return m_preferences.historyEnabled();
}

void CaptureHistoryWindowModel::togglePause()
{
    // Emits nothing itself: `changed` follows through the historyPausedChanged connection made in
    // the constructor.
    m_preferences.setHistoryPaused(!m_preferences.historyPaused());
}

void CaptureHistoryWindowModel::clearHistory()
{
    // The store fires indexChanged on every clearAll, so `changed` follows even when the history
    // was already empty.
    m_store.clearAll();
}
