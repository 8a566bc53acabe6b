#pragma once

#include <QWidget>

class AnnotationColorPanelController;
class AnnotationEditorModel;
class QHBoxLayout;
class QLabel;
class QToolButton;

// The toolbar's style row, rebuilt from the model's style state: the colour button (palette popup), the
// redaction-effect menu and one menu per metric, or the "Style" placeholder. Disabled while exporting or
// cropping.
class AnnotationStyleControls final : public QWidget
{
    Q_OBJECT

public:
    AnnotationStyleControls(AnnotationEditorModel& model, AnnotationColorPanelController& colorPanel,
                            QWidget* parent = nullptr);

    // The metric menus, in group order.
    QList<QToolButton*> metricButtons() const { return m_metricButtons; }
    QLabel* placeholder() const { return m_placeholder; }
    void showPalette();

private:
    void rebuild();

    AnnotationEditorModel& m_model;
    AnnotationColorPanelController& m_colorPanel;
    QHBoxLayout* m_layout;
    QToolButton* m_colorButton;
    QToolButton* m_effectButton;
    QLabel* m_placeholder;
    QList<QToolButton*> m_metricButtons;
};
