#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"

#include <optional>

// Asks the user for the picture of an image fill. GUI thread only.
class AnnotationBackgroundImageChoosing
{
public:
    virtual ~AnnotationBackgroundImageChoosing() = default;

    // None when the user cancelled or the file could not be read.
    virtual std::optional<AnnotationBackgroundImage> chooseBackgroundImage() = 0;
};
