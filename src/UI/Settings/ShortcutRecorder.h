#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QKeySequence>
#include <QWidget>

class GlobalShortcuts;
class QPushButton;
class QToolButton;

// Records the system-wide shortcut of one name. Clicking the field (or Space on it) starts recording and takes the
// keyboard, so even a combination that is already a shortcut reaches it; the next key with its modifiers is
// stored at once and grabbed for the desktop. Escape cancels; Backspace or Delete, or the clear button, removes
// the shortcut. A combination another program holds, or that another of the seven names already uses, is not
// kept: the old shortcut stays and the refusal is reported. 136 points wide.
class ShortcutRecorder : public QWidget
{
    Q_OBJECT
public:
    static constexpr int width = 136;

    ShortcutRecorder(GlobalShortcuts& shortcuts, GlobalShortcutName name, QWidget* parent = nullptr);

    bool isRecording() const { return m_recording; }
    QPushButton* field() const { return m_field; }
    // What the row says about the shortcut now: why a recording was refused, or that the stored combination is
    // taken; empty when all is well.
    QString message() const { return m_message; }

signals:
    void messageChanged(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startRecording();
    void stopRecording();
    void commit(const QKeySequence& shortcut);
    void clearShortcut();
    void refresh();
    void setMessage(const QString& message);

    GlobalShortcuts& m_shortcuts;
    GlobalShortcutName m_name;
    QPushButton* m_field = nullptr;
    QToolButton* m_clear = nullptr;
    bool m_recording = false;
    // A refusal stays until the next recording or change.
    QString m_refusal;
    QString m_message;
};
