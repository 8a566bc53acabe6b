#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QStringList>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// A Tesseract LSTM engine for one language set ("eng", "chi_sim+chi_tra+eng"). Initialising one costs a few
// hundred milliseconds, so each thread keeps its engines for its whole life (forCurrentThread); an engine is
// used only by the thread that made it.
class TesseractEngine : public TextRecognitionEngine
{
public:
    ~TesseractEngine() override;
    TesseractEngine(const TesseractEngine&) = delete;
    TesseractEngine& operator=(const TesseractEngine&) = delete;

    // The calling thread's engine for `languages`; throws TextRecognitionEngineError when its data cannot be loaded.
    static TesseractEngine& forCurrentThread(const QString& languages);
    // Names of the installed traineddata files ("eng", "chi_sim", ...).
    static QStringList installedLanguages();

    void setImage(const QImage& image, int pixelsPerInch) override;
    std::vector<RecognizedTextLine> recognizePage(const std::function<bool()>& cancelled) override;
    std::vector<QRect> layOutLines() override;
    RecognizedTextLine recognizeLine(const QRect& box) override;
    std::vector<RecognizedTextLine> recognizeBlock(const QRect& box) override;
    std::vector<RecognizedTextLine> recognizeScattered(const QRect& box) override;

private:
    explicit TesseractEngine(const QString& languages);

    // The lines of the last recognition, in the iterator's reading order.
    std::vector<RecognizedTextLine> recognizedLines();
    // Reads `box` (with room at the image's edges) in one of Tesseract's page segmentation modes.
    std::vector<RecognizedTextLine> recognizeArea(const QRect& box, int pageSegmentation);

    // Pixels of the page's background put around the image, on each side.
    static constexpr int border = 10;

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    qint64 m_imageKey = 0;
    QImage m_image;  // with its border
    QSize m_size;    // without
    int m_border = 0;
};
