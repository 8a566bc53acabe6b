/*
 * Sends a captured image to the clipboard, the Desktop, a pin or text recognition, by forwarding
 * to the service for each. The two asynchronous outputs return a task for the caller to await,
 * while pinning and text extraction return nothing.
 */
#include "UI/ApplicationImageOutputs.h"

#include "CaptureFlow/CapturedImageActions.h"
#include "Storage/ExportManager.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/ScreenTextExtraction.h"

#include <QGuiApplication>

namespace {

// The parameters are values because a coroutine keeps those in its own frame; references could
// dangle while the copy is suspended.
QCoro::Task<> copyImage(QImage image, BackgroundImageEncoder encoder)
{
    co_await ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), encoder);
}

}  // namespace

ApplicationImageOutputs::ApplicationImageOutputs(ImageOutput output, PinnedScreenshotPresenter& pins,
                                                 const TextRecognitionManager& textRecognition,
                                                 OCRResultPresenter& ocrResults, AlertPresenting& alerts)
    : m_output(std::move(output))
    , m_pins(pins)
    , m_textRecognition(textRecognition)
    , m_ocrResults(ocrResults)
    , m_alerts(alerts)
{
}

void ApplicationImageOutputs::extractText(const QImage& image, bool collapsingLinebreaks)
{
    ScreenTextExtraction::extractAndPresent(image, collapsingLinebreaks,
                                            ScreenTextExtraction::defaultRecognize(m_textRecognition),
                                            ScreenTextExtraction::defaultPresent(m_ocrResults),
                                            ScreenTextExtraction::defaultPresentFailure(m_alerts),
                                            ScreenTextExtraction::defaultShowWorking(m_ocrResults));
}

// Not a coroutine itself: it hands the image and a copy of the encoder to a free function, so the
// returned task never reads this object's members.
QCoro::Task<> ApplicationImageOutputs::copyToClipboard(QImage image)
{
    return copyImage(std::move(image), m_output.encoder);
}

QCoro::Task<> ApplicationImageOutputs::saveToDefaultLocation(QImage image, ImageFormat format)
{
    return CapturedImageActions::saveToDesktop(std::move(image), std::move(format), m_output.writer);
}

void ApplicationImageOutputs::pin(const QImage& image, const QString& id, bool linkedToHistory)
{
    m_pins.pin(image, id, linkedToHistory);
}
