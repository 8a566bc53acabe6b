#pragma once

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>

class AlertPresenting;
class OCRResultPresenter;
class TextRecognitionManager;

// Recognise the text of a screenshot and show it in the result window, or warn "OCR failed".
namespace ScreenTextExtraction {

// Told the share of the recognition done so far (0...1), from any thread, in any order.
using Progress = std::function<void(double share)>;
// Thread-safe; runs the recognition off the main thread and yields the text, collapsed to one line when asked,
// telling `progress` (when given) how far it got.
using Recognize = std::function<QCoro::Task<QString>(const QImage& image, bool collapsingLinebreaks, const Progress& progress)>;
// Main thread.
using Present = std::function<void(const QString& text)>;
using PresentFailure = std::function<void(const QString& message)>;
// Main thread: shows that a recognition runs, from its start. What it returns is told how far the recognition got
// (on the main thread), and that it has ended (after the text is shown, before a failure is).
struct Working
{
    std::function<void(double share)> progressed;
    std::function<void()> ended;
};
using ShowWorking = std::function<Working()>;

// Recognition through the application's manager, which outlives the returned function.
Recognize defaultRecognize(const TextRecognitionManager& recognition);
// The text in `presenter`'s result window; the presenter outlives the returned function.
Present defaultPresent(OCRResultPresenter& presenter);
// A warning through `alerts`, which outlives the returned function.
PresentFailure defaultPresentFailure(AlertPresenting& alerts);
// The working state of `presenter`'s result window; the presenter outlives the returned function.
ShowWorking defaultShowWorking(OCRResultPresenter& presenter);

// Starts the work and returns at once; the result (an empty text included) or the failure is shown on the main
// thread when the recognition ends. Requests are neither kept nor cancellable: two in a row both show.
void extractAndPresent(const QImage& image, bool collapsingLinebreaks, Recognize recognize, Present present,
                       PresentFailure presentFailure, ShowWorking showWorking = {});

}  // namespace ScreenTextExtraction
