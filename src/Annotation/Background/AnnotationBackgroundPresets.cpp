/*
 * Holds the preset colours as constant lists, each built on the first call and then returned by
 * reference for the rest of the program, so callers need not copy them.
 */
#include "Annotation/Background/AnnotationBackgroundPresets.h"

namespace AnnotationBackgroundPresets {

const QList<std::pair<AnnotationBackgroundColor, AnnotationBackgroundColor>>& gradients()
{
    // The order matters: the first pair belongs to the default style, so a new gradient goes
    // further down.
    static const QList<std::pair<AnnotationBackgroundColor, AnnotationBackgroundColor>> presets = {
        {{0.55, 0.36, 0.96, 1}, {0.2, 0.6, 0.95, 1}},  {{0.98, 0.45, 0.42, 1}, {0.99, 0.72, 0.36, 1}},
        {{0.2, 0.7, 0.6, 1}, {0.35, 0.85, 0.45, 1}},   {{0.3, 0.65, 0.98, 1}, {0.45, 0.92, 0.8, 1}},
        {{0.95, 0.6, 0.8, 1}, {0.6, 0.65, 0.98, 1}},   {{0.99, 0.8, 0.4, 1}, {0.98, 0.55, 0.6, 1}},
        {{0.95, 0.35, 0.55, 1}, {0.45, 0.25, 0.75, 1}}, {{0.16, 0.2, 0.35, 1}, {0.35, 0.25, 0.55, 1}},
        {{0.13, 0.15, 0.2, 1}, {0.3, 0.33, 0.4, 1}},   {{0.9, 0.92, 0.96, 1}, {0.78, 0.82, 0.9, 1}},
    };
    return presets;
}

const QList<AnnotationBackgroundColor>& solidColors()
{
    // Runs from white through pale tints to near black.
    static const QList<AnnotationBackgroundColor> presets = {
        {1, 1, 1, 1},          {0.96, 0.92, 0.85, 1}, {0.85, 0.94, 0.9, 1}, {0.84, 0.9, 0.97, 1}, {0.9, 0.87, 0.97, 1},
        {0.97, 0.87, 0.9, 1}, {0.3, 0.32, 0.38, 1},  {0.16, 0.17, 0.2, 1}, {0.05, 0.05, 0.06, 1},
    };
    return presets;
}

}  // namespace AnnotationBackgroundPresets
