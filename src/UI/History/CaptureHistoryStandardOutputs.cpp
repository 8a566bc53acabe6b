/*
 * Carries out a card's outputs by passing them on to the clipboard, the save panel, the file
 * manager or an alert. Encoder and writer are members handed along with each call that needs them.
 * Revealing runs as a coroutine and reports a failure itself.
 */
#include "UI/History/CaptureHistoryStandardOutputs.h"

#include "Platform/FileManagerReveal.h"
#include "Storage/ExportManager.h"
#include "UI/SavePanelPresenter.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// Takes `path` by value, as the caller's string may be gone when the coroutine resumes. `alerts`
// stays a reference and is used after the wait.
QCoro::Task<> revealInFileManagerOrWarn(QString path, AlertPresenting& alerts)
{
    // Awaited into a variable: g++ 12 mishandles a co_await inside a condition.
    const FileManagerReveal::Outcome outcome = co_await FileManagerReveal::reveal(path);
    // Any outcome other than `failed` ends quietly.
    if (outcome != FileManagerReveal::Outcome::failed)
        co_return;
    alerts.showWarning(L10n::tr("Reveal failed"),
                       L10n::tr("No file manager could show the folder %1.",
                                {QDir::toNativeSeparators(QFileInfo(path).absolutePath())}));
}

}  // namespace

CaptureHistoryStandardOutputs::CaptureHistoryStandardOutputs(AlertPresenting& alerts, BackgroundImageWriter writer,
                                                             BackgroundImageEncoder encoder)
    : m_alerts(alerts)
    , m_writer(std::move(writer))
    , m_encoder(std::move(encoder))
{
}

void CaptureHistoryStandardOutputs::copyImage(const QImage& image)
{
    ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), m_encoder);
}

void CaptureHistoryStandardOutputs::saveImage(const QImage& image, const ImageFormat& format, const QDateTime& captured)
{
    SavePanelPresenter::saveImage(image, format, m_writer, m_alerts, captured);
}

void CaptureHistoryStandardOutputs::revealFile(const QString& path)
{
    // The task is dropped on purpose of returning at once: the coroutine goes on without it, so a
    // warning may appear after this function has ended.
    revealInFileManagerOrWarn(path, m_alerts);
}

void CaptureHistoryStandardOutputs::showMissingImageAlert()
{
    m_alerts.showWarning(L10n::tr("Image Open Failed"), L10n::tr("Failed to load screenshot image"));
}
