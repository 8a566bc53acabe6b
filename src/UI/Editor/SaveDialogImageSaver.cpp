#include "UI/Editor/SaveDialogImageSaver.h"

#include "UI/SavePanelPresenter.h"

SaveDialogImageSaver::SaveDialogImageSaver(BackgroundImageWriter writer, AlertPresenting& alerts)
    : m_writer(std::move(writer)), m_alerts(alerts)
{
}

void SaveDialogImageSaver::saveImage(const QImage& image, const ImageFormat& format)
{
    // The dialog runs on its own; nothing here waits for the chosen path.
    SavePanelPresenter::saveImage(image, format, m_writer, m_alerts);
}
