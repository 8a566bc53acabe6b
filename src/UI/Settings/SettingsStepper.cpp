/*
 * Keeps one number within a range and shows it as text between two buttons' worth of steps. Clicks
 * go through step(), which clamps, redraws and reports; setValue() clamps and redraws without
 * reporting. Both end in refresh(), which rebuilds the label, the accessible names and the look of
 * the buttons from the current value.
 */
#include "UI/Settings/SettingsStepper.h"

#include "Utilities/L10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

// The label function must not be empty, since refresh() calls it before the constructor returns.
// The value starts at the minimum until setValue() is called.
SettingsStepper::SettingsStepper(Label label, int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
    , m_labelText(std::move(label))
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_value(minimum)
    , m_label(new QLabel(this))
    , m_decrease(new QToolButton(this))
    , m_increase(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 1);
    for (QToolButton* button : {m_decrease, m_increase}) {
        // A held button emits clicked() again and again, and each one is a full step with its own
        // report.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFixedSize(28, 24);
        layout->addWidget(button);
    }
    m_decrease->setText(QStringLiteral("\u2212"));
    m_increase->setText(QStringLiteral("+"));
    connect(m_decrease, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_increase, &QToolButton::clicked, this, [this] { step(+1); });
    refresh();
}

void SettingsStepper::setValue(int value)
{
    m_value = std::clamp(value, m_minimum, m_maximum);
    refresh();
}

void SettingsStepper::step(int delta)
{
    // In a range of 1 to 5, a plus at 5 gives 6, is clamped back to 5 and ends here without a
    // signal.
    const int next = std::clamp(m_value + delta, m_minimum, m_maximum);
    if (next == m_value)
        return;
    m_value = next;
    // Redrawn before the signal, so receivers find the label and buttons already showing the new
    // value.
    refresh();
    emit valueChangedByUser(m_value);
}

void SettingsStepper::refresh()
{
    const QString text = m_labelText(m_value);
    m_label->setText(text);
    // A reader names each button after the setting it changes.
    m_decrease->setAccessibleName(L10n::tr("Decrease %1", {text}));
    m_increase->setAccessibleName(L10n::tr("Increase %1", {text}));
    // At an end the button only looks disabled: a disabled button would lose the keyboard focus to the other
    // one, and the next Space would step the other way.
    showAtLimit(m_decrease, m_value <= m_minimum);
    showAtLimit(m_increase, m_value >= m_maximum);
}

void SettingsStepper::showAtLimit(QToolButton* button, bool atLimit)
{
    // Starts from the stepper's own palette, not the button's, so leaving the limit brings the
    // normal colour back.
    QPalette colours = palette();
    if (atLimit) {
        const QColor dimmed = colours.color(QPalette::Disabled, QPalette::ButtonText);
        colours.setColor(QPalette::Active, QPalette::ButtonText, dimmed);
        colours.setColor(QPalette::Inactive, QPalette::ButtonText, dimmed);
    }
    button->setPalette(colours);
    button->setProperty("atLimit", atLimit);
}
