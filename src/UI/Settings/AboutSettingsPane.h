#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class UpdaterController;

// The "about" tab: the icon, name and version, and the update check with its automatic setting. The button
// follows whether a check can start; without an update feed the pane says why it cannot.
class AboutSettingsPane : public QWidget
{
    Q_OBJECT
public:
    explicit AboutSettingsPane(UpdaterController& updater, QWidget* parent = nullptr);


protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    UpdaterController& m_updater;
    QPushButton* m_check = nullptr;
    QCheckBox* m_automatic = nullptr;
    QLabel* m_noFeed = nullptr;
};
