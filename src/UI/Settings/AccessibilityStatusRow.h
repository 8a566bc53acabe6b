#pragma once

#include <QWidget>

class QLabel;

// Whether auto-scrolling can post its scroll-wheel events: "Scroll input available" with a green check, or
// an orange warning. This desktop has no settings page that grants it (the X server's XTEST extension is either
// there or not), so the warning names the missing extension instead of offering a button.
class AccessibilityStatusRow : public QWidget
{
    Q_OBJECT
public:
    explicit AccessibilityStatusRow(QWidget* parent = nullptr);

    void setTrusted(bool trusted);

private:
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
};
