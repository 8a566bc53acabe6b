#pragma once

#include "Capture/CaptureSession.h"
#include "History/CapturePersistenceTicket.h"
#include "History/ThumbnailActions.h"
#include "Storage/BackgroundImageWriter.h"
#include "Storage/ImageFormat.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// What can be done with a finished screenshot from its Quick Access thumbnail or an explicit output action:
// copy it, save it to the Desktop, open it in the annotation editor, recognise its text. The effects are
// injected, so callers (and tests) choose them. Main thread.
namespace CapturedImageActions {

// The format Save writes: always this one, or asked at the moment Save is pressed.
using SaveFormat = std::variant<ImageFormat, std::function<ImageFormat()>>;

struct Services
{
    // The outcome is not examined: a refused copy stays silent.
    std::function<QCoro::Task<>(QImage)> copyToClipboard;
    // Throws LocalizedError (for example ExportError).
    std::function<QCoro::Task<>(QImage, ImageFormat)> saveToDefaultLocation;
    // Shows "Save failed" with the message.
    std::function<void(const QString& message)> presentSaveFailure;
    // Starts the recognition (line breaks kept) and returns at once.
    std::function<void(const QImage&)> extractText;
};

// Opens the editor and says what happens to the annotated image.
struct AnnotationRoute
{
    // The image and the completion the editor calls with the annotated image when the user finishes.
    std::function<void(const QImage&, std::function<void(const QImage&)>)> openEditor;
    std::function<void(const QImage&)> deliver;

    void annotate(const QImage& image) const;

    // Each annotated image is stored with the capture's session (the history merges it with the capture's item),
    // then, when `presentThumbnail` is given, shown as a thumbnail bound to the ticket that storing gave.
    static AnnotationRoute mergingIntoCaptureHistory(
        std::optional<CaptureSession> session, std::function<void(const QImage&, std::function<void(const QImage&)>)> openEditor,
        std::function<std::shared_ptr<CapturePersistenceTicket>(const QImage&, const std::optional<CaptureSession>&)> store,
        std::function<void(const QImage&, std::shared_ptr<CapturePersistenceTicket>)> presentThumbnail);
};

// The four thumbnail buttons of one capture, each given the full image when pressed; Save resolves its format
// then.
ThumbnailActions thumbnailActions(SaveFormat saveFormat, AnnotationRoute annotation, Services services);
// Starts the save and returns at once; a failure goes to presentSaveFailure with the error's text.
void save(const QImage& image, const ImageFormat& format, Services services);

// Writes to the Desktop (the XDG desktop folder, created when missing) under the default screenshot name, with
// " (2)", " (3)", ... when that is taken. Throws ExportError.
QCoro::Task<> saveToDesktop(QImage image, ImageFormat format, BackgroundImageWriter writer);
// The folder saveToDesktop writes into; empty when there is none.
QString desktopFolder();

}  // namespace CapturedImageActions
