#pragma once

#include <QObject>
#include <QPointer>

class CaptureOverlayPresence;
class QMessageBox;
class UserDefaults;

// Says on screen that the settings file could not be read and where the damaged copy went: at a start (the
// defaults are in use) and while running (the settings in memory stay in use and are written back with the next
// change). One window, brought up to date by a later copy; it waits for a capture overlay to close, since it
// would open hidden under it. Main thread only; `defaults` and `overlays` outlive it.
class SettingsFileNotice : public QObject
{
    Q_OBJECT

public:
    SettingsFileNotice(UserDefaults& defaults, CaptureOverlayPresence& overlays, QObject* parent = nullptr);
    ~SettingsFileNotice() override;

    static QString title();
    static QString message(const QString& damagedCopy, bool keptValues);

private:
    void show(const QString& damagedCopy, bool keptValues);

    UserDefaults& m_defaults;
    CaptureOverlayPresence& m_overlays;
    QPointer<QMessageBox> m_window;
};
