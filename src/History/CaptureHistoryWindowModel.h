#pragma once

#include <QObject>
#include <QString>

class AppPreferences;
class CaptureHistoryStore;

// The state of the Capture History window's toolbar and content, apart from its widgets: the pause toggle
// (follows "historyPaused", enabled only while history is on) and Clear (enabled while there are items).
// `changed` fires when any of it may have changed. Main thread only.
class CaptureHistoryWindowModel : public QObject
{
    Q_OBJECT

public:
    CaptureHistoryWindowModel(CaptureHistoryStore& store, AppPreferences& preferences, QObject* parent = nullptr);

    CaptureHistoryStore& store() const { return m_store; }
    AppPreferences& preferences() const { return m_preferences; }

    bool isEmpty() const;
    // "Resume History" while paused, else "Pause History" (localised; also the tooltip).
    QString pauseTitle() const;
    // "play.circle" while paused, else "pause.circle".
    QString pauseSymbol() const;
    bool isPauseEnabled() const;
    bool isClearEnabled() const { return !isEmpty(); }

    // Inverts "historyPaused", written through at once.
    void togglePause();
    // After the user confirmed: every item goes, pinned ones included.
    void clearHistory();

signals:
    void changed();

private:
    CaptureHistoryStore& m_store;
    AppPreferences& m_preferences;
};
