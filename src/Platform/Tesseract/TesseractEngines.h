#pragma once

#include "Platform/TextRecognitionEngines.h"

// Tesseract engines, one per thread and language set; what the module hands out.
class TesseractEngines : public TextRecognitionEngines
{
public:
    TextRecognitionEngine& forCurrentThread(const QString& languages) override;
    QStringList installedLanguages() override;
};
