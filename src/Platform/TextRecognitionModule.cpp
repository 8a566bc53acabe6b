/*
 * Loads the recognition library on first use and hands requests to the engines its factory
 * returns. Both forwarding methods go through engines(), which resolves the exported symbol once
 * per object and keeps either the resulting pointer or the text of the failure. isLoaded()
 * bypasses engines(), so asking does not start a load.
 */
#include "Platform/TextRecognitionModule.h"

#include "Platform/PlatformModule.h"

namespace {

const QString moduleFileName = QStringLiteral("libvx_tesseract.so");

}  // namespace

TextRecognitionModule::TextRecognitionModule(QString path)
    : m_path(std::move(path))
{
}

bool TextRecognitionModule::isLoaded()
{
    return PlatformModule::isLoaded(moduleFileName);
}

TextRecognitionEngines& TextRecognitionModule::engines()
{
    std::call_once(m_loadOnce, [this] {
        const QStringList paths = m_path.isEmpty() ? PlatformModule::candidatePaths(moduleFileName) : QStringList {m_path};
        QStringList failures;
        using Factory = TextRecognitionEngines* (*)();
        if (auto factory = reinterpret_cast<Factory>(PlatformModule::resolve(paths, factorySymbol, failures))) {
            m_engines = factory();
            return;
        }
        m_loadError = failures.isEmpty()
            ? QStringLiteral("the text recognition module %1 was not found").arg(moduleFileName)
            : QStringLiteral("the text recognition module could not be loaded: %1").arg(failures.join(QStringLiteral("; ")));
    });
    // A failed search is final for this object: the once-flag is already spent, so later calls
    // throw the stored message without trying again.
    if (!m_engines)
        throw TextRecognitionEngineError(m_loadError.toStdString());
    return *m_engines;
}

TextRecognitionEngine& TextRecognitionModule::forCurrentThread(const QString& languages)
{
    return engines().forCurrentThread(languages);
}

QStringList TextRecognitionModule::installedLanguages()
{
    return engines().installedLanguages();
}
