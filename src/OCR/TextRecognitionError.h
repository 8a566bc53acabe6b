#pragma once

#include "Utilities/LocalizedError.h"

#include <QString>

// A failure of the text recogniser itself (missing language data, an unusable image); no text is not an error.
class TextRecognitionError : public LocalizedError
{
public:
    explicit TextRecognitionError(QString message)
        : m_message(std::move(message))
    {
    }

    QString errorDescription() const override { return m_message; }

private:
    QString m_message;
};
