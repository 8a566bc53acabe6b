#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// A whole-number setting changed one step at a time: its label ("Maximum items: 50") and a minus and a plus
// button, with no text field, so no value the person passes through while typing is ever stored. The buttons
// repeat while held, stop at the range's ends (where they look disabled but keep the focus) and report only the
// person's steps; setValue() is silent.
class SettingsStepper : public QWidget
{
    Q_OBJECT
public:
    using Label = std::function<QString(int value)>;

    SettingsStepper(Label label, int minimum, int maximum, QWidget* parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    QLabel* label() const { return m_label; }
    QToolButton* decreaseButton() const { return m_decrease; }
    QToolButton* increaseButton() const { return m_increase; }

signals:
    void valueChangedByUser(int value);

private:
    void step(int delta);
    void refresh();
    void showAtLimit(QToolButton* button, bool atLimit);

    Label m_labelText;
    int m_minimum;
    int m_maximum;
    int m_value;
    QLabel* m_label = nullptr;
    QToolButton* m_decrease = nullptr;
    QToolButton* m_increase = nullptr;
};
