#include "UI/History/CaptureHistoryStandardActions.h"

#include "Platform/FileManagerReveal.h"
#include "Storage/ExportManager.h"
#include "UI/SavePanelPresenter.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

#include <QGuiApplication>

namespace CaptureHistoryStandardActions {

CaptureHistoryActions make(AlertPresenting& alerts, const BackgroundImageWriter& writer,
                           const BackgroundImageEncoder& encoder)
{
    CaptureHistoryActions actions;
    actions.copyImage = [encoder](const QImage& image) {
        ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), encoder);
    };
    actions.saveImage = [&alerts, writer](const QImage& image, const ImageFormat& format) {
        SavePanelPresenter::saveImage(image, format, writer, alerts);
    };
    actions.revealFile = [](const QString& path) { FileManagerReveal::reveal(path); };
    actions.showMissingImageAlert = [&alerts] {
        alerts.showWarning(L10n::tr("Image Open Failed"),
                           L10n::tr("Failed to load screenshot image"));
    };
    return actions;
}

}  // namespace CaptureHistoryStandardActions
