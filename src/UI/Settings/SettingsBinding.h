#pragma once

#include <QString>

class AppPreferences;
class QComboBox;
class QGroupBox;
class QLabel;
class SettingToggle;
class SettingsStepper;

// Rows of a settings section bound to one AppPreferences property each: a row shows the property, follows its
// change signal, and sets it only when the person operates the control.
namespace SettingsBinding {

SettingToggle* toggle(QGroupBox* section, AppPreferences& preferences, const QString& title, const QString& subtitle,
                      bool (AppPreferences::*read)() const, void (AppPreferences::*write)(bool),
                      void (AppPreferences::*changed)(bool));
// `format` is an English key with one %1 for the value.
SettingsStepper* stepper(QGroupBox* section, AppPreferences& preferences, const char* format, int minimum,
                         int maximum, int (AppPreferences::*read)() const, void (AppPreferences::*write)(qint64),
                         void (AppPreferences::*changed)(int));
// A labelled pop-up row; the caller fills and binds the box.
QComboBox* choice(QGroupBox* section, const QString& label, QLabel** labelOut = nullptr);

}  // namespace SettingsBinding
