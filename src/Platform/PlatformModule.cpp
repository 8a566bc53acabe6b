/*
 * Finds module libraries on disk, tells whether one is already loaded, and loads one to get a
 * function out of it. isLoaded() searches the folders of candidatePaths(), while resolve() tries
 * whatever paths its caller hands it.
 */
#include "Platform/PlatformModule.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {

// The folder of the library that holds this code.
QString platformLibraryFolder()
{
    // dladdr() tells which loaded file an address belongs to, so this function's own address leads
    // to the library it is in.
    Dl_info info {};
    if (dladdr(reinterpret_cast<const void*>(&platformLibraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

}  // namespace

namespace PlatformModule {

QStringList candidatePaths(const QString& fileName)
{
    QStringList folders {platformLibraryFolder()};
    const QString executableFolder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    folders << executableFolder << executableFolder + QStringLiteral("/../lib/vellumix");
    QStringList paths;
    for (const QString& folder : folders) {
        // An unknown library folder is skipped, or the path would point at the root of the file
        // system.
        if (!folder.isEmpty())
            paths << folder + QLatin1Char('/') + fileName;
    }
    return paths;
}

bool isLoaded(const QString& fileName)
{
    // RTLD_NOLOAD gives a handle only for a library already in the process, so asking loads
    // nothing. The handle still counts as a reference, which the dlclose() below gives back.
    void* handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOLOAD | RTLD_LAZY);
    if (!handle) {
        for (const QString& path : candidatePaths(fileName)) {
            handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOLOAD | RTLD_LAZY);
            if (handle)
                break;
        }
    }
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

QFunctionPointer resolve(const QStringList& paths, const char* symbol, QStringList& failures)
{
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        // What a module makes may live as long as the process (engines keep thread-local state): never unloaded.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (QFunctionPointer found = library.resolve(symbol))
            return found;
        // Reached when the file does not load or lacks the symbol; the next path is then tried.
        // Reasons are added to what the caller's list already holds.
        failures << library.errorString();
    }
    return nullptr;
}

}  // namespace PlatformModule
