#pragma once

#include "UI/HoverTrackingButton.h"

// The dashed "+" card that starts choosing a background picture: the swatches' rounded square with a dashed
// border (3 on, 2 off) and a plus, both brighter under the pointer. No selection ring.
class AnnotationBackgroundAddCard final : public HoverTrackingButton
{
    Q_OBJECT

public:
    explicit AnnotationBackgroundAddCard(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
};
