#include "CaptureFlow/CapturedImageActions.h"

#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"
#include "Utilities/LocalizedError.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace CapturedImageActions {

void AnnotationRoute::annotate(const QImage& image) const
{
    if (!openEditor)
        return;
    const auto deliverEdited = deliver;
    openEditor(image, [deliverEdited](const QImage& edited) {
        if (deliverEdited)
            deliverEdited(edited);
    });
}

AnnotationRoute AnnotationRoute::mergingIntoCaptureHistory(
    std::optional<CaptureSession> session, std::function<void(const QImage&, std::function<void(const QImage&)>)> openEditor,
    std::function<std::shared_ptr<CapturePersistenceTicket>(const QImage&, const std::optional<CaptureSession>&)> store,
    std::function<void(const QImage&, std::shared_ptr<CapturePersistenceTicket>)> presentThumbnail)
{
    AnnotationRoute route;
    route.openEditor = std::move(openEditor);
    route.deliver = [session, store, presentThumbnail](const QImage& edited) {
        // Later than the editor's own callback, as a task of its own.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [session, store, presentThumbnail, edited] {
                std::shared_ptr<CapturePersistenceTicket> ticket = store ? store(edited, session) : nullptr;
                if (presentThumbnail)
                    presentThumbnail(edited, ticket);
            },
            Qt::QueuedConnection);
    };
    return route;
}

ThumbnailActions thumbnailActions(SaveFormat saveFormat, AnnotationRoute annotation, Services services)
{
    ThumbnailActions actions;
    actions.onCopy = [services](const QImage& image) {
        if (services.copyToClipboard)
            services.copyToClipboard(image);  // runs on by itself
    };
    actions.onSave = [saveFormat, services](const QImage& image) {
        const ImageFormat format = std::holds_alternative<ImageFormat>(saveFormat)
            ? std::get<ImageFormat>(saveFormat)
            : std::get<std::function<ImageFormat()>>(saveFormat)();
        save(image, format, services);
    };
    actions.onAnnotate = [annotation](const QImage& image) { annotation.annotate(image); };
    actions.onOCR = [services](const QImage& image) {
        if (services.extractText)
            services.extractText(image);
    };
    return actions;
}

void save(const QImage& image, const ImageFormat& format, Services services)
{
    [](QImage saved, ImageFormat savedFormat, Services effects) -> QCoro::Task<> {
        if (!effects.saveToDefaultLocation)
            co_return;
        QString failure;
        try {
            co_await effects.saveToDefaultLocation(saved, savedFormat);
        } catch (const LocalizedError& error) {
            failure = error.errorDescription();
        } catch (const std::exception& error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        if (!failure.isEmpty() && effects.presentSaveFailure)
            effects.presentSaveFailure(failure);
    }(image, format, std::move(services));
}

QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QCoro::Task<> saveToDesktop(QImage image, ImageFormat format, BackgroundImageWriter writer)
{
    const QString folder = desktopFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw ExportError::desktopNotFound();
    // Only a finished file takes the name, and two saves in one second get two names.
    co_await writer.writeToNewFile(image, folder, ExportManager::generateFilename(format), format);
}

}  // namespace CapturedImageActions
