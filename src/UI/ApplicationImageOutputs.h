#pragma once

#include "CaptureFlow/CapturedImageOutputs.h"
#include "Storage/ImageOutput.h"

class AlertPresenting;
class OCRResultPresenter;
class PinnedScreenshotPresenter;
class TextRecognitionManager;

// A screenshot's outputs in the running application: the clipboard and the Desktop through the application's
// image output, its pins, and text recognition shown in the result window. Everything given must outlive it.
class ApplicationImageOutputs final : public CapturedImageOutputs
{
public:
    ApplicationImageOutputs(ImageOutput output, PinnedScreenshotPresenter& pins,
                            const TextRecognitionManager& textRecognition, OCRResultPresenter& ocrResults,
                            AlertPresenting& alerts);

    void extractText(const QImage& image, bool collapsingLinebreaks) override;
    QCoro::Task<> copyToClipboard(QImage image) override;
    QCoro::Task<> saveToDefaultLocation(QImage image, ImageFormat format) override;
    void pin(const QImage& image, const QString& id, bool linkedToHistory) override;

private:
    ImageOutput m_output;
    PinnedScreenshotPresenter& m_pins;
    const TextRecognitionManager& m_textRecognition;
    OCRResultPresenter& m_ocrResults;
    AlertPresenting& m_alerts;
};
