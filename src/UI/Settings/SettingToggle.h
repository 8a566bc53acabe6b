#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// A settings switch: a check box titled with the setting's name and, when given, a smaller explanation under it
// (also the box's accessible description). It reports only the person's clicks; setChecked() from the settings
// store is silent, so showing a value never writes it back.
class SettingToggle : public QWidget
{
    Q_OBJECT
public:
    SettingToggle(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

    bool isChecked() const;
    void setChecked(bool checked);

signals:
    void toggledByUser(bool checked);

private:
    QCheckBox* m_box = nullptr;
    QLabel* m_subtitle = nullptr;
};
