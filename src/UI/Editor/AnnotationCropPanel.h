#pragma once

#include <QWidget>

class AnnotationCropPresetButton;
class AnnotationEditorModel;
class AnnotationPanelSection;
class QAbstractButton;
class QLabel;
class QPushButton;

// The Crop panel of a running crop: aspect ratios, common pixel sizes (those larger than the image disabled),
// the crop's size in pixels with Reset, in three collapsible sections whose flags the settings keep; Cancel
// (Escape) and Apply (Return, also while a control of the panel has the keyboard) at the bottom.
class AnnotationCropPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit AnnotationCropPanel(AnnotationEditorModel& model, QWidget* parent = nullptr);

    AnnotationCropPresetButton* presetButton(const QString& title) const;
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* sizeLabel() const { return m_sizeLabel; }
    QList<AnnotationPanelSection*> sections() const { return m_sections; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AnnotationPanelSection* addSection(const QString& title, const QString& key, QWidget* content);
    void sessionChanged();
    void refresh();

    AnnotationEditorModel& m_model;
    QList<AnnotationCropPresetButton*> m_presets;
    QList<AnnotationPanelSection*> m_sections;
    QWidget* m_body;
    QLabel* m_sizeLabel;
    QPushButton* m_reset;
    QPushButton* m_cancel;
    QPushButton* m_apply;
};
