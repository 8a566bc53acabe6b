#pragma once

#include "Annotation/Crop/AnnotationCropPreset.h"

#include <QAbstractButton>

// One crop preset in the Crop panel: its ratio glyph and title on a 28-point rounded row, tinted with the accent
// and outlined while the preset is the crop's current one. Checked means highlighted.
class AnnotationCropPresetButton final : public QAbstractButton
{
    Q_OBJECT

public:
    AnnotationCropPresetButton(const AnnotationCropPreset& preset, QWidget* parent = nullptr);

    const AnnotationCropPreset& preset() const { return m_preset; }
    // The image's size in points, for the Original Ratio glyph.
    void setImageSize(const QSizeF& imageSize);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Checked follows the panel's state, not clicks: a click only runs the action.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;

private:
    AnnotationCropPreset m_preset;
    QSizeF m_imageSize{0, 0};
};
