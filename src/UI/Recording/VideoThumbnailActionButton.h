#pragma once

#include "UI/HoverTrackingButton.h"

// One icon button of the recording thumbnail's action row: a 28 x 28 symbol, brighter with a faint rounded square
// behind it under the pointer. Its label is not drawn: it is the button's tooltip.
class VideoThumbnailActionButton : public HoverTrackingButton
{
    Q_OBJECT

public:
    static constexpr int side = 28;

    // `label` is the English text, shown translated as the tooltip.
    VideoThumbnailActionButton(const QString& icon, const char* label, QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
};
