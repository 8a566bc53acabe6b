#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"

#include <QList>

#include <utility>

// The fills the editor's Background panel offers.
namespace AnnotationBackgroundPresets {

// Ten gradients, each (start, end); the first is the default style's.
const QList<std::pair<AnnotationBackgroundColor, AnnotationBackgroundColor>>& gradients();
// Nine solid colours.
const QList<AnnotationBackgroundColor>& solidColors();

}  // namespace AnnotationBackgroundPresets
