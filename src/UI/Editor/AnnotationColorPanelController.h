#pragma once

#include "Annotation/Styles/AnnotationColor.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QColorDialog;

// The one shared colour panel of the editor (a non-modal colour dialog without alpha). Whoever showed it last
// receives every later change, continuously while the user drags.
class AnnotationColorPanelController final : public QObject
{
    Q_OBJECT

public:
    explicit AnnotationColorPanelController(QObject* parent = nullptr);
    ~AnnotationColorPanelController() override;

    void show(const AnnotationColor& color, std::function<void(const AnnotationColor&)> onColorChanged);
    QColorDialog* dialog() const { return m_dialog; }

private:
    QPointer<QColorDialog> m_dialog;
    std::function<void(const AnnotationColor&)> m_onColorChanged;
    bool m_isSettingColor = false;
};
