#pragma once

#include <QObject>

#include <functional>

// Ctrl+, opens the settings from any of the application's own windows (the history, an editor, a pin), as the
// tray menu shows. It is not grabbed for the whole desktop, where it belongs to the program in front.
class SettingsKeyFilter : public QObject
{
    Q_OBJECT
public:
    explicit SettingsKeyFilter(std::function<void()> openSettings, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_openSettings;
};
