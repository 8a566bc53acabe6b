#include "UI/History/CaptureHistoryStandardActions.h"

#include "Platform/FileManagerReveal.h"
#include "Storage/ExportManager.h"
#include "UI/SavePanelPresenter.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

#include <QGuiApplication>

namespace CaptureHistoryStandardActions {

CaptureHistoryActions make(AlertPresenting& alerts)
{
    CaptureHistoryActions actions;
    actions.copyImage = [](const QImage& image) { ExportManager::copyToClipboard(image, QGuiApplication::clipboard()); };
    actions.saveImage = [&alerts](const QImage& image, const ImageFormat& format) {
        SavePanelPresenter::saveImage(image, format, BackgroundImageWriter {}, alerts);
    };
    actions.revealFile = [](const QString& path) { FileManagerReveal::reveal(path); };
    actions.showMissingImageAlert = [&alerts] {
        alerts.showWarning(L10n::tr("Image Open Failed"),
                           L10n::tr("Failed to load screenshot image"));
    };
    return actions;
}

}  // namespace CaptureHistoryStandardActions
