#include "UI/ScreenTextExtraction.h"

#include "OCR/TextRecognitionManager.h"
#include "UI/AlertPresenter.h"
#include "UI/OCRResultPresenter.h"
#include "Utilities/ErrorDescription.h"
#include "Utilities/L10n.h"

namespace ScreenTextExtraction {
namespace {

// Arguments by reference, copied before the first suspension: GCC 12 destroys by-value coroutine arguments twice.
QCoro::Task<> run(const QImage& source, bool collapsing, const Recognize& recognizeRef, const Present& presentRef,
                  const PresentFailure& presentFailureRef)
{
    const QImage image = source;
    const Recognize recognize = recognizeRef;
    const Present present = presentRef;
    const PresentFailure presentFailure = presentFailureRef;
    QString text;
    try {
        text = co_await recognize(image, collapsing);
    } catch (const std::exception& error) {
        presentFailure(ErrorDescription::of(error));
        co_return;
    }
    present(text);
}

}  // namespace

Recognize defaultRecognize(const TextRecognitionManager& manager)
{
    return [&manager](const QImage& source, bool collapsing) -> QCoro::Task<QString> {
        const QImage image = source;
        const TextRecognitionManager recognition = manager;
        const QString text = co_await recognition.extractFullText(image);
        co_return collapsing ? TextRecognitionManager::collapsingLinebreaks(text) : text;
    };
}

Present defaultPresent(OCRResultPresenter& presenter)
{
    return [&presenter](const QString& text) { presenter.show(text); };
}

PresentFailure defaultPresentFailure()
{
    return [](const QString& message) { AlertPresenter().showWarning(L10n::tr("OCR failed"), message); };
}

void extractAndPresent(const QImage& image, bool collapsingLinebreaks, Recognize recognize, Present present,
                       PresentFailure presentFailure)
{
    // The task runs on the main thread until it awaits the recognition; dropping its handle lets it finish alone.
    run(image, collapsingLinebreaks, recognize, present, presentFailure);
}

}  // namespace ScreenTextExtraction
