#include "Platform/Tesseract/TesseractEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <map>
#include <mutex>
#include <optional>

namespace {

// Where the traineddata files live: only Tesseract's own TESSDATA_PREFIX when set, else the Debian folders.
QString dataDirectory()
{
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    QStringList candidates;
    if (!prefix.isEmpty())
        candidates << prefix << prefix + QStringLiteral("/tessdata");
    else
        candidates << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata") << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata")
               << QStringLiteral("/usr/share/tessdata");
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate + QStringLiteral("/eng.traineddata")))
            return candidate;
    }
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return {};
}

// Tesseract's OpenMP teams would only oversubscribe the cores and spin next to our own recognition threads.
// OpenMP keeps its thread-count settings per thread, so every thread that recognises limits its own teams to
// itself. The library is loaded with libtesseract when it was built with OpenMP, so it is looked up, not linked.
void keepOpenMPOnThisThread()
{
    thread_local bool done = false;
    if (done)
        return;
    done = true;
    using SetCount = void (*)(int);
    if (auto* setThreads = reinterpret_cast<SetCount>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        setThreads(1);
    if (auto* setLevels = reinterpret_cast<SetCount>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels")))
        setLevels(0);
}

// Tesseract prints diagnostics on stderr, which belongs to the command line's JSON. Where they go is one
// process-wide setting, so it is set once here and never by an engine (engines start on several threads at once).
void prepareLibrariesOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        setMsgSeverity(L_SEVERITY_NONE);
        tesseract::TessBaseAPI settings;
        settings.SetVariable("debug_file", "/dev/null");
    });
}

}  // namespace

TesseractEngine::TesseractEngine(const QString& languages)
    : m_api(std::make_unique<tesseract::TessBaseAPI>())
{
    prepareLibrariesOnce();
    const QByteArray path = QFile::encodeName(dataDirectory());
    const QByteArray language = languages.toUtf8();
    if (m_api->Init(path.isEmpty() ? nullptr : path.constData(), language.constData(), tesseract::OEM_LSTM_ONLY) != 0)
        throw TextRecognitionEngineError("Could not load the text recognition data for " + language.toStdString());
}

TesseractEngine::~TesseractEngine()
{
    m_api->End();
}

TesseractEngine& TesseractEngine::forCurrentThread(const QString& languages)
{
    keepOpenMPOnThisThread();
    thread_local std::map<QString, std::unique_ptr<TesseractEngine>> engines;
    auto found = engines.find(languages);
    if (found == engines.end()) {
        found = engines.emplace(languages, std::unique_ptr<TesseractEngine>(new TesseractEngine(languages))).first;
    }
    return *found->second;
}

QStringList TesseractEngine::installedLanguages()
{
    const QString directory = dataDirectory();
    if (directory.isEmpty())
        return {};
    QStringList names;
    for (const QFileInfo& file : QDir(directory).entryInfoList({QStringLiteral("*.traineddata")}, QDir::Files))
        names << file.completeBaseName();
    return names;
}

namespace {

// The most common colour of `image`, on a grid of about 16k samples: a page of text is mostly its background.
QRgb commonestColour(const QImage& image)
{
    const int step = std::max(1, int(std::sqrt(double(image.width()) * image.height() / 16384.0)));
    std::unordered_map<QRgb, int> counts;
    QRgb best = qRgb(255, 255, 255);
    int bestCount = 0;
    for (int y = step / 2; y < image.height(); y += step) {
        for (int x = step / 2; x < image.width(); x += step) {
            const int count = ++counts[image.pixel(x, y)];
            if (count > bestCount) {
                bestCount = count;
                best = image.pixel(x, y);
            }
        }
    }
    return best;
}

}  // namespace

void TesseractEngine::setImage(const QImage& image, int pixelsPerInch)
{
    Q_ASSERT(image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_RGBA8888);
    Q_ASSERT(image.width() <= largestSide && image.height() <= largestSide);
    if (m_imageKey == image.cacheKey() && !m_image.isNull()) {
        // The same pixels may be read again at another resolution.
        m_api->SetSourceResolution(pixelsPerInch);
        return;
    }
    // Tesseract's block reading leaves out a row that touches the image's edge, though it is whole: the image is
    // kept with a border of its background around it, where it fits, which only block readings take in. Page passes
    // read the image alone: there, the border would turn a tooltip's frame into a box that hides its word.
    m_border = std::clamp((largestSide - std::max(image.width(), image.height())) / 2, 0, border);
    m_size = image.size();
    m_image = QImage(image.size() + QSize(2 * m_border, 2 * m_border), image.format());
    m_image.fill(QColor::fromRgba(commonestColour(image)));
    {
        QPainter painter(&m_image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_border, m_border, image);
    }
    m_imageKey = image.cacheKey();
    const int bytesPerPixel = image.format() == QImage::Format_Grayscale8 ? 1 : 4;
    m_api->SetImage(m_image.constBits(), m_image.width(), m_image.height(), bytesPerPixel,
                    static_cast<int>(m_image.bytesPerLine()));
    // unknownResolution lies below the lowest resolution Tesseract believes: it then estimates one from the height
    // of the text lines, as the tesseract command does for a file that states none.
    m_api->SetSourceResolution(pixelsPerInch);
}

namespace {

// Tesseract's cancel hook: a plain function with one context pointer, here the caller's predicate.
bool askCancelled(void* predicate, int /*words*/)
{
    return (*static_cast<const std::function<bool()>*>(predicate))();
}

}  // namespace

std::vector<RecognizedTextLine> TesseractEngine::recognizePage(const std::function<bool()>& cancelled)
{
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    m_api->SetRectangle(m_border, m_border, m_size.width(), m_size.height());
    tesseract::ETEXT_DESC monitor;
    if (cancelled) {
        monitor.cancel = &askCancelled;
        monitor.cancel_this = const_cast<std::function<bool()>*>(&cancelled);
    }
    if (m_api->Recognize(cancelled ? &monitor : nullptr) != 0 || (cancelled && cancelled()))
        return {};
    return recognizedLines();
}

namespace {

// An iterator's box at `level`, in the pixels of the image without its border; an empty box where it has none.
QRect boxAt(const tesseract::PageIterator& iterator, tesseract::PageIteratorLevel level, int border)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!iterator.BoundingBox(level, &left, &top, &right, &bottom))
        return QRect();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).translated(-border, -border);
}

}  // namespace

std::vector<QRect> TesseractEngine::layOutLines()
{
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    m_api->SetRectangle(0, 0, m_image.width(), m_image.height());
    std::vector<QRect> lines;
    std::unique_ptr<tesseract::PageIterator> iterator(m_api->AnalyseLayout());
    if (!iterator || iterator->Empty(tesseract::RIL_BLOCK))
        return lines;
    do {
        if (PTIsTextType(iterator->BlockType())) {
            const QRect box = boxAt(*iterator, tesseract::RIL_TEXTLINE, m_border);
            if (!box.isEmpty())
                lines.push_back(box);
        }
    } while (iterator->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

RecognizedTextLine TesseractEngine::recognizeLine(const QRect& box)
{
    const QRect area = box.intersected(QRect(QPoint(0, 0), m_size)).translated(m_border, m_border);
    if (area.isEmpty())
        return {};
    m_api->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    m_api->SetRectangle(area.x(), area.y(), area.width(), area.height());
    if (m_api->Recognize(nullptr) != 0)
        return {};
    std::vector<RecognizedTextLine> lines = recognizedLines();
    if (lines.empty())
        return {};
    // A single-line reading can still come back in pieces; they are one line here.
    RecognizedTextLine line = std::move(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        line.text += QLatin1Char(' ') + lines[i].text;
        line.box |= lines[i].box;
        line.lowestWordConfidence = std::min(line.lowestWordConfidence, lines[i].lowestWordConfidence);
        line.words.insert(line.words.end(), lines[i].words.begin(), lines[i].words.end());
    }
    return line;
}

std::vector<RecognizedTextLine> TesseractEngine::recognizeBlock(const QRect& box)
{
    return recognizeArea(box, tesseract::PSM_SINGLE_BLOCK);
}

std::vector<RecognizedTextLine> TesseractEngine::recognizeScattered(const QRect& box)
{
    return recognizeArea(box, tesseract::PSM_SPARSE_TEXT);
}

std::vector<RecognizedTextLine> TesseractEngine::recognizeArea(const QRect& box, int pageSegmentation)
{
    // A block at the image's edge takes in half the border beyond it. (Not all of it: a block reading from the very
    // corner of the image garbles every row.)
    QRect area = box.intersected(QRect(QPoint(0, 0), m_size)).translated(m_border, m_border);
    const int room = m_border / 2;
    if (area.left() == m_border)
        area.setLeft(m_border - room);
    if (area.top() == m_border)
        area.setTop(m_border - room);
    if (area.right() == m_border + m_size.width() - 1)
        area.setRight(m_border + m_size.width() - 1 + room);
    if (area.bottom() == m_border + m_size.height() - 1)
        area.setBottom(m_border + m_size.height() - 1 + room);
    if (area.isEmpty())
        return {};
    m_api->SetPageSegMode(tesseract::PageSegMode(pageSegmentation));
    m_api->SetRectangle(area.x(), area.y(), area.width(), area.height());
    if (m_api->Recognize(nullptr) != 0)
        return {};
    return recognizedLines();
}

namespace {

// The boxes of the characters of the word at `word`, left to right.
std::vector<QRect> glyphBoxes(const tesseract::ResultIterator& word, int border)
{
    std::vector<QRect> glyphs;
    tesseract::ResultIterator symbol(word);
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (symbol.BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
            glyphs.emplace_back(QPoint(left - border, top - border), QPoint(right - 1 - border, bottom - 1 - border));
    } while (!symbol.IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL) && symbol.Next(tesseract::RIL_SYMBOL));
    return glyphs;
}

}  // namespace

std::vector<RecognizedTextLine> TesseractEngine::recognizedLines()
{
    std::vector<RecognizedTextLine> lines;
    std::unique_ptr<tesseract::ResultIterator> iterator(m_api->GetIterator());
    if (!iterator || iterator->Empty(tesseract::RIL_BLOCK))
        return lines;
    // The result iterator walks the words of blocks, paragraphs and lines in the layout's reading order.
    std::optional<RecognizedTextLine> line;
    const auto finish = [&] {
        if (line && !line->text.trimmed().isEmpty())
            lines.push_back(std::move(*line));
        line.reset();
    };
    do {
        if (iterator->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            finish();
            std::unique_ptr<char[]> utf8(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
            QString text = utf8 ? QString::fromUtf8(utf8.get()) : QString();
            while (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            line = RecognizedTextLine{text, boxAt(*iterator, tesseract::RIL_TEXTLINE, m_border), iterator->Confidence(tesseract::RIL_TEXTLINE),
                                      100.0f, {}};
        }
        if (line && !iterator->Empty(tesseract::RIL_WORD)) {
            const float confidence = iterator->Confidence(tesseract::RIL_WORD);
            line->lowestWordConfidence = std::min(line->lowestWordConfidence, confidence);
            std::unique_ptr<char[]> utf8(iterator->GetUTF8Text(tesseract::RIL_WORD));
            const QString word = utf8 ? QString::fromUtf8(utf8.get()).trimmed() : QString();
            if (!word.isEmpty())
                line->words.push_back({word, boxAt(*iterator, tesseract::RIL_WORD, m_border), confidence, glyphBoxes(*iterator, m_border)});
        }
    } while (iterator->Next(tesseract::RIL_WORD));
    finish();
    return lines;
}
