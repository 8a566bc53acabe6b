#pragma once

#include "App/Editor/AnnotationSidebarPanel.h"

#include <QImage>
#include <QWidget>

class AnnotationColorPanelController;
class AnnotationEditorModel;
class QAbstractButton;
class QStackedWidget;

// The editor's sidebar: a 44-point rail of three panel buttons (Layers, Background, Crop) and, while the model
// has a panel open, that panel, 240 points wide. Disabled while exporting.
class AnnotationSidebar final : public QWidget
{
    Q_OBJECT

public:
    AnnotationSidebar(AnnotationEditorModel& model, const QImage& sourceImage,
                      AnnotationColorPanelController& colorPanel, QWidget* parent = nullptr);

    QAbstractButton* railButton(AnnotationSidebarPanel panel) const;

private:
    void refresh();

    AnnotationEditorModel& m_model;
    QList<QAbstractButton*> m_railButtons;
    QWidget* m_rail;
    QStackedWidget* m_panels;
};
