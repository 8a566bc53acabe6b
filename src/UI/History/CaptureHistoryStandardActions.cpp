/*
 * Fills a set of callbacks for copying, saving, revealing and the missing image warning. The
 * lambdas hold encoder and writer as copies, so the arguments of make may go away, but they keep
 * `alerts` by reference.
 */
#include "UI/History/CaptureHistoryStandardActions.h"

#include "Platform/FileManagerReveal.h"
#include "Storage/ExportManager.h"
#include "UI/SavePanelPresenter.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace CaptureHistoryStandardActions {
namespace {

// `path` is taken by value because the coroutine may resume after the caller's string is gone; a
// copy lives as long as the coroutine does.
QCoro::Task<> revealOrWarn(QString path, AlertPresenting& alerts)
{
    // Awaited into a variable: g++ 12 mishandles a co_await inside a condition.
    const FileManagerReveal::Outcome outcome = co_await FileManagerReveal::reveal(path);
    if (outcome != FileManagerReveal::Outcome::failed)
        co_return;
    // Names the folder, not the file: /shots/a.png is reported as /shots.
    alerts.showWarning(L10n::tr("Reveal failed"),
                       L10n::tr("No file manager could show the folder %1.",
                                {QDir::toNativeSeparators(QFileInfo(path).absolutePath())}));
}

}  // namespace

CaptureHistoryActions make(AlertPresenting& alerts, const BackgroundImageWriter& writer,
                           const BackgroundImageEncoder& encoder)
{
    CaptureHistoryActions actions;
    actions.copyImage = [encoder](const QImage& image) {
        ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), encoder);
    };
    actions.saveImage = [&alerts, writer](const QImage& image, const ImageFormat& format, const QDateTime& captured) {
        SavePanelPresenter::saveImage(image, format, writer, alerts, captured);
    };
    // The task is not awaited: it runs on by itself, and the callback returns without an outcome.
    actions.revealFile = [&alerts](const QString& path) { revealOrWarn(path, alerts); };
    actions.showMissingImageAlert = [&alerts] {
        alerts.showWarning(L10n::tr("Image Open Failed"),
                           L10n::tr("Failed to load screenshot image"));
    };
    return actions;
}

}  // namespace CaptureHistoryStandardActions
