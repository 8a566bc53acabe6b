#include "Platform/TextRecognitionModule.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {

constexpr const char* moduleFileName = "libvx_tesseract.so";

// The folder of the library that holds this code.
QString thisLibraryFolder()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<const void*>(&thisLibraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QStringList candidatePaths()
{
    QStringList folders {thisLibraryFolder()};
    const QString executableFolder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    folders << executableFolder << executableFolder + QStringLiteral("/../lib/vellumix");
    QStringList paths;
    for (const QString& folder : folders) {
        if (!folder.isEmpty())
            paths << folder + QLatin1Char('/') + QLatin1String(moduleFileName);
    }
    return paths;
}

}  // namespace

TextRecognitionModule::TextRecognitionModule(QString path)
    : m_path(std::move(path))
{
}

bool TextRecognitionModule::isLoaded()
{
    void* handle = dlopen(moduleFileName, RTLD_NOLOAD | RTLD_LAZY);
    if (!handle) {
        for (const QString& path : candidatePaths()) {
            handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOLOAD | RTLD_LAZY);
            if (handle)
                break;
        }
    }
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TextRecognitionEngines& TextRecognitionModule::engines()
{
    std::call_once(m_loadOnce, [this] {
        const QStringList paths = m_path.isEmpty() ? candidatePaths() : QStringList {m_path};
        QStringList failures;
        for (const QString& path : paths) {
            if (!QFileInfo::exists(path))
                continue;
            QLibrary library(path);
            // Engines keep thread-local state for the life of their threads: the module is never unloaded.
            library.setLoadHints(QLibrary::PreventUnloadHint);
            using Factory = TextRecognitionEngines* (*)();
            if (auto factory = reinterpret_cast<Factory>(library.resolve(factorySymbol))) {
                m_engines = factory();
                return;
            }
            failures << library.errorString();
        }
        m_loadError = failures.isEmpty()
            ? QStringLiteral("the text recognition module %1 was not found").arg(QLatin1String(moduleFileName))
            : QStringLiteral("the text recognition module could not be loaded: %1").arg(failures.join(QStringLiteral("; ")));
    });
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
