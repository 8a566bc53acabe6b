#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

// One line that Tesseract read: its text (no trailing line break), its box in image pixels (top-left origin) and
// Tesseract's confidence, 0...100.
struct TesseractLine
{
    QString text;
    QRect box;
    float confidence = 0;
};

class TesseractError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A Tesseract LSTM engine for one language set ("eng", "chi_sim+chi_tra+eng"). Initialising one costs a few
// hundred milliseconds, so each thread keeps its engines for its whole life (forCurrentThread); an engine is
// used only by the thread that made it.
class TesseractEngine
{
public:
    ~TesseractEngine();
    TesseractEngine(const TesseractEngine&) = delete;
    TesseractEngine& operator=(const TesseractEngine&) = delete;

    // The calling thread's engine for `languages`; throws TesseractError when the language data cannot be loaded.
    static TesseractEngine& forCurrentThread(const QString& languages);
    // Names of the installed traineddata files ("eng", "chi_sim", ...).
    static QStringList installedLanguages();

    // Gives the engine an 8-bit grey image; repeated calls with the same image (same cacheKey) cost nothing.
    void setImage(const QImage& grayscale, int pixelsPerInch);
    // The text lines of the page layout, in Tesseract's reading order, without recognising them.
    std::vector<QRect> layoutLines();
    // Recognises `rect` as one line of text; nothing when Tesseract finds no text there.
    std::optional<TesseractLine> recognizeLine(const QRect& rect);

private:
    explicit TesseractEngine(const QString& languages);

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    qint64 m_imageKey = 0;
    QImage m_image;
};
