#pragma once

#include <QAbstractButton>

// The dashed "+" card that starts choosing a background picture: the swatches' rounded square with a dashed
// border (3 on, 2 off) and a plus, both brighter under the pointer. No selection ring.
class AnnotationBackgroundAddCard final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AnnotationBackgroundAddCard(const QString& title, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};
