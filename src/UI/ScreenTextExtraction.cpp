#include "UI/ScreenTextExtraction.h"

#include "OCR/TextRecognitionManager.h"
#include "UI/OCRResultPresenter.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/ErrorDescription.h"
#include "Utilities/L10n.h"

namespace ScreenTextExtraction {
namespace {

// Arguments by reference, copied before the first suspension: GCC 12 destroys by-value coroutine arguments twice.
QCoro::Task<> run(const QImage& source, bool collapsing, const Recognize& recognizeRef, const Present& presentRef,
                  const PresentFailure& presentFailureRef, const ShowWorking& showWorkingRef)
{
    const QImage image = source;
    const Recognize recognize = recognizeRef;
    const Present present = presentRef;
    const PresentFailure presentFailure = presentFailureRef;
    const std::function<void()> ended = showWorkingRef ? showWorkingRef() : std::function<void()>();
    QString text;
    try {
        text = co_await recognize(image, collapsing);
    } catch (const std::exception& error) {
        if (ended)
            ended();
        presentFailure(ErrorDescription::of(error));
        co_return;
    }
    present(text);
    if (ended)
        ended();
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

PresentFailure defaultPresentFailure(AlertPresenting& alerts)
{
    return [&alerts](const QString& message) { alerts.showWarning(L10n::tr("OCR failed"), message); };
}

ShowWorking defaultShowWorking(OCRResultPresenter& presenter)
{
    return [&presenter]() -> std::function<void()> {
        presenter.showWorking();
        return [&presenter] { presenter.endWorking(); };
    };
}

void extractAndPresent(const QImage& image, bool collapsingLinebreaks, Recognize recognize, Present present,
                       PresentFailure presentFailure, ShowWorking showWorking)
{
    // The task runs on the main thread until it awaits the recognition; dropping its handle lets it finish alone.
    run(image, collapsingLinebreaks, recognize, present, presentFailure, showWorking);
}

}  // namespace ScreenTextExtraction
