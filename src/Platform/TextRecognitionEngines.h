#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QStringList>

// Where text recognition engines come from. Starting an engine is slow, so each thread keeps its engines for
// its whole life. Callable from any thread.
class TextRecognitionEngines
{
public:
    virtual ~TextRecognitionEngines();

    // The calling thread's engine for `languages` ("eng", "chi_sim+chi_tra+eng"); throws
    // TextRecognitionEngineError when the engine or its language data cannot be loaded.
    virtual TextRecognitionEngine& forCurrentThread(const QString& languages) = 0;
    // Names of the installed language data ("eng", "chi_sim", ...). Throws TextRecognitionEngineError when the
    // engine cannot be loaded.
    virtual QStringList installedLanguages() = 0;
};
