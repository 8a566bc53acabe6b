/*
 * Runs text recognition on an image as a detached coroutine and passes its outcome to callbacks
 * given by the caller. extractAndPresent starts run, which shows the working state, awaits the
 * recognizer and then calls either the present or the failure callback. The default factories bind
 * those callbacks to the application's manager, result window and alerts by reference, so these
 * objects must outlive the functions returned.
 */
#include "UI/ScreenTextExtraction.h"

#include "OCR/TextRecognitionManager.h"
#include "UI/OCRResultPresenter.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/ErrorDescription.h"
#include "Utilities/L10n.h"

#include <QCoreApplication>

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
    const Working working = showWorkingRef ? showWorkingRef() : Working{};
    const std::function<void()> ended = working.ended;
    // Shares come from the reading threads; the window hears of them on its own.
    Progress progress;
    // Without a progress callback, progress stays an empty function, which the recognizer must
    // accept.
    if (working.progressed) {
        progress = [progressed = working.progressed](double share) {
            // The application object lives on the main thread, so the queued call runs there. It
            // holds its own copy of the callback, as it may run after this lambda has returned.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [progressed, share] { progressed(share); }, Qt::QueuedConnection);
        };
    }
    QString text;
    try {
        text = co_await recognize(image, collapsing, progress);
    } catch (const std::exception& error) {
        // The working state ends before the warning appears; on success the text is shown first.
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
    return [&manager](const QImage& source, bool collapsing, const Progress& told) -> QCoro::Task<QString> {
        const QImage image = source;
        const Progress progress = told;
        // The captured reference is reached through the lambda object, which the coroutine does
        // not keep alive. This copy lives in the coroutine's own frame and stays valid across the
        // await.
        const TextRecognitionManager recognition = manager;
        const QString text = co_await recognition.extractFullText(image, progress);
        // Line breaks are collapsed after recognition, so the flag does not change what is
        // recognised.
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
    return [&presenter]() -> Working {
        presenter.showWorking();
        return {[&presenter](double share) { presenter.showWorkingShare(share); }, [&presenter] { presenter.endWorking(); }};
    };
}

// These by-value parameters die on return, which is no problem: run has made its own copies by its
// first suspension.
void extractAndPresent(const QImage& image, bool collapsingLinebreaks, Recognize recognize, Present present,
                       PresentFailure presentFailure, ShowWorking showWorking)
{
    // The task runs on the main thread until it awaits the recognition; dropping its handle lets it finish alone.
    run(image, collapsingLinebreaks, recognize, present, presentFailure, showWorking);
}

}  // namespace ScreenTextExtraction
