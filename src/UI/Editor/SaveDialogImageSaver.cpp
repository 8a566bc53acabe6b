/*
 * Starts the save dialog's coroutine and runs the caller's callback only if a path comes back.
 */
#include "UI/Editor/SaveDialogImageSaver.h"

#include "UI/SavePanelPresenter.h"

SaveDialogImageSaver::SaveDialogImageSaver(BackgroundImageWriter writer, AlertPresenting& alerts)
    : m_writer(std::move(writer)), m_alerts(alerts)
{
}

namespace {

// Both parameters are taken by value: the coroutine's frame must own them after saveImage() has
// returned.
QCoro::Task<> saveThenTell(QCoro::Task<std::optional<QString>> saving, std::function<void()> whenSaved)
{
    const std::optional<QString> written = co_await std::move(saving);
    if (written && whenSaved)
        whenSaved();
}

}  // namespace

void SaveDialogImageSaver::saveImage(const QImage& image, const ImageFormat& format, std::function<void()> whenSaved)
{
    // The dialog runs on its own; nothing here waits for the chosen path.
    saveThenTell(SavePanelPresenter::saveImage(image, format, m_writer, m_alerts), std::move(whenSaved));
}
