#include "Platform/Tesseract/TesseractEngines.h"

#include "Platform/Tesseract/TesseractEngine.h"

TextRecognitionEngine& TesseractEngines::forCurrentThread(const QString& languages)
{
    return TesseractEngine::forCurrentThread(languages);
}

QStringList TesseractEngines::installedLanguages()
{
    return TesseractEngine::installedLanguages();
}

// The module's entry point, looked up by TextRecognitionModule. The engines are stateless; the object lives as
// long as the process.
extern "C" __attribute__((visibility("default"))) TextRecognitionEngines* vellumix_text_recognition_engines()
{
    static TesseractEngines engines;
    return &engines;
}
