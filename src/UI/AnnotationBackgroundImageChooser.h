#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"

#include <QString>

#include <functional>
#include <optional>

class AlertPresenting;
class QWidget;

// Lets the user pick the picture of an image fill.
class AnnotationBackgroundImageChooser
{
public:
    // Returns the chosen file's path, or nothing when cancelled; the default runs a modal open dialog for images.
    using FilePicker = std::function<std::optional<QString>()>;

    AnnotationBackgroundImageChooser(AlertPresenting& alerts, FilePicker picker = {}, QWidget* parent = nullptr);

    // The first image of the chosen file and its name; a file that cannot be read or decoded is reported in a
    // warning and gives nothing.
    std::optional<AnnotationBackgroundImage> choose();

private:
    AlertPresenting& m_alerts;
    FilePicker m_picker;
};
