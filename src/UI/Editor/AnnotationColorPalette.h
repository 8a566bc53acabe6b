#pragma once

#include "Annotation/Styles/AnnotationColor.h"

#include <QFrame>

class QAbstractButton;

// The popup of the toolbar's colour button: the ten preset colours (black to white) with a ring around the
// current one (none while the selection's colours are mixed), and "Custom Color" for the colour panel.
class AnnotationColorPalette final : public QFrame
{
    Q_OBJECT

public:
    AnnotationColorPalette(const AnnotationColor& color, bool showsMixedColor, QWidget* parent = nullptr);

    QAbstractButton* swatch(int index) const;

signals:
    void colorChosen(const AnnotationColor& color);
    void customColorRequested();
};
