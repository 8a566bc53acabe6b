#pragma once

#include "Storage/BackgroundImageWriter.h"

#include <functional>

class AlertPresenting;
class ImageFormat;
class QImage;

// Where the editor's Save As hands the annotated image: the save dialog (SavePanelPresenter), where the user picks
// the file; the write runs on `writer`'s pool and a failure is shown in an alert. GUI thread only.
class SaveDialogImageSaver final
{
public:
    SaveDialogImageSaver(BackgroundImageWriter writer, AlertPresenting& alerts);

    // `whenSaved` runs once the file is written (not when the person cancels or the write fails).
    void saveImage(const QImage& image, const ImageFormat& format, std::function<void()> whenSaved = {});

private:
    BackgroundImageWriter m_writer;
    AlertPresenting& m_alerts;
};
