#pragma once

#include <QObject>
#include <QSet>

class QWidget;

// A question must be answered by a key pressed while it is on screen. A key still held from before (its
// auto-repeat, its release) would otherwise press the default button of a window that has just taken the focus:
// such events are dropped until the key has been pressed again. Owned by the window it guards.
class FreshKeysOnly : public QObject
{
    Q_OBJECT

public:
    // Call before the window is first shown.
    static void guard(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FreshKeysOnly(QWidget* window);

    QWidget* m_window;
    QSet<int> m_pressedHere;
};
