#pragma once

#include <QWidget>

class AnnotationEditorModel;
class QGridLayout;
class QLabel;
class QPushButton;

// The Crop panel of a running crop: aspect ratios, common pixel sizes (those larger than the image disabled),
// the crop's size in pixels, Reset, Cancel (Escape) and Apply (Return).
class AnnotationCropPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit AnnotationCropPanel(AnnotationEditorModel& model, QWidget* parent = nullptr);

    QPushButton* presetButton(const QString& title) const;
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* resetButton() const { return m_reset; }
    QLabel* sizeLabel() const { return m_sizeLabel; }

private:
    void sessionChanged();
    void refresh();

    AnnotationEditorModel& m_model;
    QGridLayout* m_ratioGrid;
    QGridLayout* m_sizeGrid;
    QLabel* m_sizeLabel;
    QPushButton* m_reset;
    QPushButton* m_cancel;
    QPushButton* m_apply;
};
