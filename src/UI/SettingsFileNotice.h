#pragma once

#include <QObject>
#include <QPointer>

class CaptureOverlayPresence;
class QMessageBox;
class RecordedAreaPresence;
class UserDefaults;

// Says on screen that the settings file could not be read and where the damaged copy went: at a start (the
// defaults are in use) and while running (the settings in memory stay in use and are written back with the next
// change). One window, brought up to date by a later copy; it waits for a capture overlay to close, since it
// would open hidden under it, and keeps out of an area being recorded. Main thread only; `defaults`, `overlays`
// and `recordedArea` outlive it.
class SettingsFileNotice : public QObject
{
    Q_OBJECT

public:
    SettingsFileNotice(UserDefaults& defaults, CaptureOverlayPresence& overlays, RecordedAreaPresence& recordedArea,
                       QObject* parent = nullptr);
    ~SettingsFileNotice() override;

    static QString title();
    static QString message(const QString& damagedCopy, bool keptValues);

private:
    void show(const QString& damagedCopy, bool keptValues);

    UserDefaults& m_defaults;
    CaptureOverlayPresence& m_overlays;
    RecordedAreaPresence& m_recordedArea;
    QPointer<QMessageBox> m_window;
};
