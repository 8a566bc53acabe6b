#pragma once

#include "History/CaptureHistoryOutputs.h"
#include "Storage/BackgroundImageEncoder.h"
#include "Storage/BackgroundImageWriter.h"

class AlertPresenting;

// Copy to the clipboard (encoded by `encoder`), Save through the save panel (written by `writer`), Reveal through
// the file manager (the folder opened where no file manager shows files; a warning where nothing opens it) and the
// "Image Open Failed" warning, all through `alerts` (which must outlive it).
class CaptureHistoryStandardOutputs : public CaptureHistoryOutputs
{
public:
    CaptureHistoryStandardOutputs(AlertPresenting& alerts, BackgroundImageWriter writer, BackgroundImageEncoder encoder);

    void copyImage(const QImage& image) override;
    void saveImage(const QImage& image, const ImageFormat& format, const QDateTime& captured) override;
    void revealFile(const QString& path) override;
    void showMissingImageAlert() override;

private:
    AlertPresenting& m_alerts;
    BackgroundImageWriter m_writer;
    BackgroundImageEncoder m_encoder;
};
