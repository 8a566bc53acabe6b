/*
 * Maps a word to an action through its lower-case form, so "Copy" and "COPY" both give copy.
 */
#include "CaptureFlow/CaptureOutputAction.h"

std::optional<CaptureOutputAction> CaptureOutputAction::parse(const QString& word, std::optional<bool> linebreaks)
{
    const QString lowered = word.toLower();
    if (lowered == QLatin1String("copy"))
        return copy();
    if (lowered == QLatin1String("save"))
        return save();
    if (lowered == QLatin1String("annotate"))
        return annotate();
    if (lowered == QLatin1String("pin"))
        return pin();
    // An empty optional is not equal to false, so a missing `linebreaks` keeps the lines apart.
    if (lowered == QLatin1String("ocr"))
        return ocr(linebreaks == false);
    return std::nullopt;
}
