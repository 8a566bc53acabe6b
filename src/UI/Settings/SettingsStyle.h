#pragma once

#include <QString>

class QBoxLayout;
class QGroupBox;
class QLabel;
class QWidget;

// The shared look of the settings panes: titled sections and small secondary texts.
namespace SettingsStyle {

// Small, dimmed, wrapping text (help lines, section footers).
QLabel* caption(const QString& text, QWidget* parent);
// A titled section added to `pane`; rows go into the returned box's layout (a QVBoxLayout).
QGroupBox* section(const QString& title, QBoxLayout* pane);
// A footer under the last section added to `pane`.
QLabel* footer(const QString& text, QBoxLayout* pane);

}  // namespace SettingsStyle
