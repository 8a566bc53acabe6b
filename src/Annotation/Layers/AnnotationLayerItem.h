#pragma once

#include "Annotation/Tools/AnnotationToolType.h"

#include <QString>
#include <QUuid>

// One row of the layer list: the annotation it stands for and how the row shows it.
struct AnnotationLayerItem
{
    QUuid id;
    AnnotationToolType toolType = AnnotationToolType::move;
    QString symbolName;
    QString title;
    bool isHidden = false;

    bool operator==(const AnnotationLayerItem& other) const
    {
        return id == other.id && toolType == other.toolType && symbolName == other.symbolName
            && title == other.title && isHidden == other.isHidden;
    }
};
