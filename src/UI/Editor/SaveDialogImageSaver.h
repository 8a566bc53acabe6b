#pragma once

#include "Storage/BackgroundImageWriter.h"

class AlertPresenting;
class ImageFormat;
class QImage;

// Where the editor's Save As hands the annotated image: the save dialog (SavePanelPresenter), where the user picks
// the file; the write runs on `writer`'s pool and a failure is shown in an alert. GUI thread only.
class SaveDialogImageSaver final
{
public:
    SaveDialogImageSaver(BackgroundImageWriter writer, AlertPresenting& alerts);

    void saveImage(const QImage& image, const ImageFormat& format);

private:
    BackgroundImageWriter m_writer;
    AlertPresenting& m_alerts;
};
