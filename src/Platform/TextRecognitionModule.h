#pragma once

#include "Platform/TextRecognitionEngines.h"

#include <QString>

#include <mutex>

// The text recognition engines of the module library `libvx_tesseract.so`, loaded on first use: the engine and
// its dependencies cost a process several milliseconds and dozens of libraries to load, which commands that
// never read text should not pay. The module is looked for beside this library (the build tree, or where the
// libraries are installed), then beside the executable and in its ../lib/vellumix. Thread-safe.
class TextRecognitionModule : public TextRecognitionEngines
{
public:
    // The symbol the module exports: `TextRecognitionEngines* (*)()`, the engines for the process's life.
    static constexpr const char* factorySymbol = "vellumix_text_recognition_engines";

    // `path` overrides where the module is looked for (tests).
    explicit TextRecognitionModule(QString path = {});

    TextRecognitionEngine& forCurrentThread(const QString& languages) override;
    QStringList installedLanguages() override;

    // Whether the module was loaded in this process (by any TextRecognitionModule).
    static bool isLoaded();

private:
    TextRecognitionEngines& engines();

    QString m_path;
    std::once_flag m_loadOnce;
    TextRecognitionEngines* m_engines = nullptr;
    QString m_loadError;
};
