#pragma once

#include "Storage/BackgroundImageWriter.h"
#include "UI/Editor/AnnotationImageSaving.h"

class AlertPresenting;

// Saves through the save dialog (SavePanelPresenter): the user picks the file, the write runs on `writer`'s pool
// and a failure is shown in an alert.
class SaveDialogImageSaver final : public AnnotationImageSaving
{
public:
    SaveDialogImageSaver(BackgroundImageWriter writer, AlertPresenting& alerts);

    void saveImage(const QImage& image, const ImageFormat& format) override;

private:
    BackgroundImageWriter m_writer;
    AlertPresenting& m_alerts;
};
