#pragma once

#include "Annotation/Styles/AnnotationColor.h"
#include "Annotation/Styles/AnnotationColorPreset.h"

// Colours the annotation tests draw with: primaries, the palette's system colours and the palette's own presets.
inline const AnnotationColor pureRed(1, 0, 0, 1);
inline const AnnotationColor pureBlue(0, 0, 1, 1);
inline const AnnotationColor systemRed = AnnotationColor::fromRgb255(255, 59, 48);
inline const AnnotationColor systemBlue = AnnotationColor::fromRgb255(0, 122, 255);
inline const AnnotationColor presetRed = AnnotationColorPreset(AnnotationColorPreset::red).color();
inline const AnnotationColor presetBlue = AnnotationColorPreset(AnnotationColorPreset::blue).color();
