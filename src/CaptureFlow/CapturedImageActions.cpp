/*
 * Writes captured images to files in two ways. The `save` functions start a write to the default
 * location, return without waiting and report failure through a callback; `saveToDesktop` is
 * awaited and lets its errors reach the caller as exceptions.
 */
#include "CaptureFlow/CapturedImageActions.h"

#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"
#include "Utilities/LocalizedError.h"

#include <QDir>
#include <QStandardPaths>

namespace CapturedImageActions {

// `alerts` is kept as a plain pointer until the save ends, so it must live that long unless it is
// null.
void save(const QImage& image, const ImageFormat& format, std::shared_ptr<CapturedImageOutputs> outputs,
          AlertPresenting* alerts)
{
    save(image, format, std::move(outputs), [alerts](const QString& failure) {
        if (alerts)
            alerts->showWarning(L10n::tr("Save failed"), failure);
    });
}

// Without outputs nothing is saved and `failed` is not called.
void save(const QImage& image, const ImageFormat& format, std::shared_ptr<CapturedImageOutputs> outputs,
          std::function<void(const QString&)> failed)
{
    if (!outputs)
        return;
    // All the coroutine needs comes in as parameters, which its frame owns; captures would die
    // with the lambda at the end of this statement.
    [](QImage saved, ImageFormat savedFormat, std::shared_ptr<CapturedImageOutputs> writer,
       std::function<void(const QString&)> failures) -> QCoro::Task<> {
        QString failure;
        try {
            co_await writer->saveToDefaultLocation(saved, savedFormat);
        } catch (const LocalizedError& error) {
            failure = error.errorDescription();
        } catch (const std::exception& error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        if (!failure.isEmpty())
            failures(failure);
    }(image, format, std::move(outputs), std::move(failed));
}

QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QCoro::Task<> saveToDesktop(QImage image, ImageFormat format, BackgroundImageWriter writer)
{
    const QString folder = desktopFolder();
    // mkpath also succeeds for an existing folder, so this throws only when no desktop location is
    // known or the folder cannot be made.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw ExportError::desktopNotFound();
    // Only a finished file takes the name, and two saves in one second get two names.
    co_await writer.writeToNewFile(image, folder, ExportManager::generateFilename(format), format);
}

}  // namespace CapturedImageActions
