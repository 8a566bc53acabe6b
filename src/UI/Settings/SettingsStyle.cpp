/*
 * Builds the group boxes and small texts that the panes share, with sizes and colours derived from
 * the current font and palette.
 */
#include "UI/Settings/SettingsStyle.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>

namespace SettingsStyle {

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    // Relative to the label's own font: 10 points become 8.8.
    font.setPointSizeF(font.pointSizeF() * 0.88);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QGroupBox* section(const QString& title, QBoxLayout* pane)
{
    // Made without a parent; the widget that owns the pane's layout adopts it.
    auto* box = new QGroupBox(title);
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(10);
    pane->addWidget(box);
    return box;
}

QLabel* footer(const QString& text, QBoxLayout* pane)
{
    QLabel* label = caption(text, nullptr);
    label->setContentsMargins(4, 0, 4, 0);
    pane->addWidget(label);
    return label;
}

}  // namespace SettingsStyle
