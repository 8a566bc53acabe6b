#pragma once

#include <QWidget>

class AppPreferences;
class QComboBox;

// The "storage" tab: the image format in which captures are written (PNG or JPEG).
class StorageSettingsPane : public QWidget
{
    Q_OBJECT
public:
    explicit StorageSettingsPane(AppPreferences& preferences, QWidget* parent = nullptr);


private:
    QComboBox* m_format = nullptr;
};
