/*
 * Creates rows inside a section box and wires them to a preference through member pointers: read
 * once for the first value, follow the change signal, and call the writer when the row reports a
 * person's step. The loop ends there, because the rows' setters emit no such report. choice() only
 * builds its row and leaves the wiring to the caller.
 */
#include "UI/Settings/SettingsBinding.h"

#include "App/AppPreferences.h"
#include "UI/Settings/SettingToggle.h"
#include "UI/Settings/SettingsStepper.h"
#include "Utilities/L10n.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace SettingsBinding {

SettingToggle* toggle(QGroupBox* section, AppPreferences& preferences, const QString& title, const QString& subtitle,
                      bool (AppPreferences::*read)() const, void (AppPreferences::*write)(bool),
                      void (AppPreferences::*changed)(bool))
{
    auto* row = new SettingToggle(title, subtitle, section);
    section->layout()->addWidget(row);
    row->setChecked((preferences.*read)());
    // The row is the receiver, so this connection goes away with the row while the preferences
    // live on.
    QObject::connect(&preferences, changed, row, &SettingToggle::setChecked);
    QObject::connect(row, &SettingToggle::toggledByUser, &preferences,
                     [&preferences, write](bool on) { (preferences.*write)(on); });
    return row;
}

SettingsStepper* stepper(QGroupBox* section, AppPreferences& preferences, const char* format, int minimum,
                         int maximum, int (AppPreferences::*read)() const, void (AppPreferences::*write)(qint64),
                         void (AppPreferences::*changed)(int))
{
    // Copied into a QString because the label function keeps it after this call. For the value 50,
    // "Maximum items: %1" becomes "Maximum items: 50" before translation.
    const QString key = QString::fromUtf8(format);
    auto* row = new SettingsStepper([key](int value) { return L10n::translated(key, {qint64(value)}); }, minimum,
                                    maximum, section);
    section->layout()->addWidget(row);
    // The stepper clamps what it shows: with a range of 1 to 500 a stored 600 shows as 500 and
    // stays 600 in the store until a step down writes 499.
    row->setValue((preferences.*read)());
    QObject::connect(&preferences, changed, row, &SettingsStepper::setValue);
    QObject::connect(row, &SettingsStepper::valueChangedByUser, &preferences,
                     [&preferences, write](int value) { (preferences.*write)(value); });
    return row;
}

QComboBox* choice(QGroupBox* section, const QString& label, QLabel** labelOut)
{
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label, section);
    auto* box = new QComboBox(section);
    box->setAccessibleName(label);
    text->setBuddy(box);
    row->addWidget(text, 1);
    row->addWidget(box);
    // The cast is unchecked, so the section must have a box layout, as those from
    // SettingsStyle::section() do.
    static_cast<QBoxLayout*>(section->layout())->addLayout(row);
    if (labelOut)
        *labelOut = text;
    return box;
}

}  // namespace SettingsBinding
