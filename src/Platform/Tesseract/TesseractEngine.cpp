#include "Platform/Tesseract/TesseractEngine.h"

#include <QDir>
#include <QFileInfo>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

#include <map>
#include <mutex>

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

// Our threads already recognise lines in parallel; Tesseract's own OpenMP teams inside each line would only
// oversubscribe the cores and spin. A maximum of zero active levels makes every OpenMP region run on the calling
// thread. The library is loaded with libtesseract when it was built with OpenMP, so it is looked up, not linked.
//
// Tesseract prints diagnostics on stderr, which belongs to the command line's JSON. Where they go is one
// process-wide setting, so it is set once here and never by an engine (engines start on several threads at once).
void prepareLibrariesOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using SetLevels = void (*)(int);
        if (auto* setLevels = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels")))
            setLevels(0);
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

void TesseractEngine::setImage(const QImage& grayscale, int pixelsPerInch)
{
    Q_ASSERT(grayscale.format() == QImage::Format_Grayscale8);
    if (m_imageKey == grayscale.cacheKey() && !m_image.isNull())
        return;
    m_image = grayscale;
    m_imageKey = grayscale.cacheKey();
    m_api->SetImage(m_image.constBits(), m_image.width(), m_image.height(), 1, static_cast<int>(m_image.bytesPerLine()));
    m_api->SetSourceResolution(pixelsPerInch);
}

std::vector<QRect> TesseractEngine::layoutLines()
{
    std::vector<QRect> lines;
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    m_api->SetRectangle(0, 0, m_image.width(), m_image.height());
    std::unique_ptr<tesseract::PageIterator> iterator(m_api->AnalyseLayout());
    if (!iterator)
        return lines;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom) && right > left && bottom > top)
            lines.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
    } while (iterator->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

std::optional<RecognizedTextLine> TesseractEngine::recognizeLine(const QRect& rect)
{
    m_api->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    m_api->SetRectangle(rect.x(), rect.y(), rect.width(), rect.height());
    if (m_api->Recognize(nullptr) != 0)
        return std::nullopt;
    std::unique_ptr<tesseract::ResultIterator> iterator(m_api->GetIterator());
    if (!iterator || iterator->Empty(tesseract::RIL_TEXTLINE))
        return std::nullopt;
    std::unique_ptr<char[]> utf8(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
    if (!utf8)
        return std::nullopt;
    QString text = QString::fromUtf8(utf8.get());
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return RecognizedTextLine{text, rect, iterator->Confidence(tesseract::RIL_TEXTLINE)};
}
