#pragma once

#include <QToolButton>

#include <functional>

// A flat button whose look follows the pointer: `label` is called with true when the pointer enters the button and
// with false when it leaves (and once, with false, when it is set). Clicking calls the button's action as usual.
class HoverButton : public QToolButton
{
    Q_OBJECT
public:
    using Label = std::function<void(HoverButton& button, bool hovered)>;

    explicit HoverButton(QWidget* parent = nullptr);

    void setLabel(Label label);
    bool isHovered() const { return m_hovered; }

signals:
    void hoveredChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    Label m_label;
    bool m_hovered = false;
};
