#pragma once

#include "Annotation/Tools/AnnotationToolType.h"

#include <QWidget>

class AnnotationEditorModel;
class QAbstractButton;
class QButtonGroup;

// The ten tools as one row of toggle buttons. Clicking the selected number, rectangle or circle toggles its
// fill; any other click selects the tool. Disabled while a crop is open.
class AnnotationToolPicker final : public QWidget
{
    Q_OBJECT

public:
    explicit AnnotationToolPicker(AnnotationEditorModel& model, QWidget* parent = nullptr);

    QAbstractButton* button(AnnotationToolType tool) const;

private:
    void toolClicked(int id);
    void refresh();

    AnnotationEditorModel& m_model;
    QButtonGroup* m_group;
};
