/*
 * Stands in for the operations a URL command executor calls, turning each request into a line of
 * text that a test can compare. The test and the operations object share one State: the test sets
 * answers, files and delays in it, and the operations write calls and keep callbacks there. The
 * static helpers turn arguments into short, stable text, while target resolution goes through the
 * real CaptureTarget functions over a fixed screen. Callbacks for the editor and the file chooser
 * are only stored, so the test decides when, and with which image, they run.
 */
#pragma once

#include "Capture/CaptureError.h"
#include "Capture/CaptureTarget.h"
#include "CaptureFlow/URLCommands/URLCommandExecutor.h"
#include "support/FakeScreenSource.h"

#include <QCoroTimer>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

// The executor's operations as a test double: each call is written to `calls` as text ("startCapture(area, save)"),
// images by the colour of their first pixel. Regions and displays are resolved for real, over one 1920 x 1080
// screen with the identifier 11 and the pointer on it; files load from `files` (any other path fails as a
// missing file does), after `loadDelay` when one is set.
struct RecordingURLCommandOperations
{
    // Held through a shared pointer, so the test can still read it after the operations object is
    // gone, and a load in progress keeps it alive.
    struct State
    {
        QStringList calls;
        QHash<QString, QImage> files;
        // Empty means that a load goes on without sleeping; a set value, even zero, goes through
        // the sleep.
        std::optional<std::chrono::milliseconds> loadDelay;
        // What addQuickAccessItem() hands back; left empty, it returns no item although the call
        // is still recorded.
        std::optional<CaptureHistoryItem> quickAccessItem;
        std::optional<QImage> clipboard;
        bool confirmationAnswer = true;
        // Questions stay open until the test answers them (in openQuestions) instead of being answered at once.
        bool answersLater = false;
        // In the order the questions were asked. The test calls an entry with true or false and
        // removes it itself; nothing here takes entries out.
        std::vector<std::function<void(bool)>> openQuestions;
        // Only the latest callback is kept: a second chooseImageFile() replaces the first one's
        // completion. The editor's completion below works the same way.
        std::function<void(const QImage&)> chooserCompletion;
        std::function<void(const QImage&)> editorCompletion;
    };

    std::shared_ptr<State> state = std::make_shared<State>();

    static QImage image(const char* colour)
    {
        // One even colour throughout, so the first pixel that name() reads speaks for the whole
        // image: image("red") is recorded as #ff0000.
        QImage made(4, 4, QImage::Format_ARGB32_Premultiplied);
        made.fill(QColor(QString::fromLatin1(colour)));
        return made;
    }
    // The null check comes first because a null image has no pixel to read.
    static QString name(const QImage& image) { return image.isNull() ? QStringLiteral("null") : image.pixelColor(0, 0).name(); }
    static QString name(const std::optional<CaptureOutputAction>& action)
    {
        if (!action)
            return QStringLiteral("none");
        switch (action->kind()) {
        case CaptureOutputAction::Kind::copy: return QStringLiteral("copy");
        case CaptureOutputAction::Kind::save: return QStringLiteral("save");
        case CaptureOutputAction::Kind::annotate: return QStringLiteral("annotate");
        case CaptureOutputAction::Kind::pin: return QStringLiteral("pin");
        case CaptureOutputAction::Kind::ocr:
            return action->collapsingLinebreaks() ? QStringLiteral("ocr(joined)") : QStringLiteral("ocr(lines)");
        }
        // Reached only by a kind outside the cases above; it gives an empty text.
        return {};
    }
    // The selection's frame in global points and its screen's identifier.
    static QString name(const CaptureSelection& selection)
    {
        // A 200 x 100 selection at (10, 20) on screen 11 becomes "11:10,20,200x100". A screen
        // without an identifier is written as 0.
        return QStringLiteral("%1:%2,%3,%4x%5")
            .arg(selection.screen.displayID.value_or(0))
            .arg(selection.frame.left())
            .arg(selection.frame.top())
            .arg(selection.frame.width())
            .arg(selection.frame.height());
    }
    template <typename T>
    static QString orNone(const std::optional<T>& value)
    {
        // An absent value gives the bare word none, while a string is put in quotes, so a tab
        // really called none still reads differently.
        if (!value)
            return QStringLiteral("none");
        // The branches are chosen at compile time because they do not all compile for every type:
        // a selection has no QString::number(). Types not named here must be ones that
        // QString::number() takes.
        if constexpr (std::is_same_v<T, bool>)
            return *value ? QStringLiteral("true") : QStringLiteral("false");
        else if constexpr (std::is_same_v<T, QString>)
            return QLatin1Char('"') + *value + QLatin1Char('"');
        else if constexpr (std::is_same_v<T, CaptureSelection>)
            return name(*value);
        else
            return QString::number(*value);
    }

    static std::vector<Screen> screens()
    {
        return {FakeScreenSource::makeScreen(11, QRectF(0, 0, 1920, 1080))};
    }

    // Arguments by reference, copied before the first suspension (g++ 12 destroys by-value coroutine arguments
    // twice).
    static QCoro::Task<QImage> load(const std::shared_ptr<State>& shared, const QString& file)
    {
        // These copies live in the coroutine's own frame, so after the sleep neither the
        // operations object nor the caller's string has to exist any more.
        const std::shared_ptr<State> state = shared;
        const QString path = file;
        if (state->loadDelay)
            co_await QCoro::sleepFor(*state->loadDelay);
        // Looked up after the delay, so a file the test adds or removes during the wait counts.
        // The exception reaches whoever awaits the task.
        if (!state->files.contains(path))
            throw CaptureError::captureFailed(QStringLiteral("Failed to load screenshot image"));
        co_return state->files.value(path);
    }

    // Uses its reference arguments directly, unlike load(), because nothing in it suspends before
    // it returns. An await added before their last use would need copies first.
    static QCoro::Task<std::optional<CaptureHistoryItem>> store(const std::shared_ptr<State>& state, const QImage& image)
    {
        state->calls << QStringLiteral("addQuickAccessItem(%1)").arg(name(image));
        co_return state->quickAccessItem;
    }

    // The fake the executor is given; it records into `state`.
    class Operations final : public URLCommandOperating
    {
    public:
        explicit Operations(std::shared_ptr<State> state) : s(std::move(state)) {}

        void startAllInOneCapture() override { s->calls << QStringLiteral("startAllInOneCapture"); }
        void startCapture(CaptureMode mode, std::optional<CaptureOutputAction> action) override
        {
            // The arg() overload with several strings fills all places in one pass, so a percent
            // sign within one argument is not taken for the next placeholder.
            s->calls << QStringLiteral("startCapture(%1, %2)").arg(mode.rawValue(), name(action));
        }
        void captureSelection(CaptureSelection selection, std::optional<CaptureOutputAction> action) override
        {
            s->calls << QStringLiteral("captureSelection(%1, %2)").arg(name(selection), name(action));
        }
        void replayLastCapture(std::optional<CaptureOutputAction> action) override
        {
            s->calls << QStringLiteral("replayLastCapture(%1)").arg(name(action));
        }
        void startFullScreenCapture(std::optional<quint32> id, std::optional<CaptureOutputAction> action) override
        {
            s->calls << QStringLiteral("startFullScreenCapture(%1, %2)").arg(orNone(id), name(action));
        }
        void startSelfTimerCapture(CaptureSelection selection, std::optional<qint64> seconds,
                                   std::optional<CaptureOutputAction> action) override
        {
            s->calls << QStringLiteral("startSelfTimerCapture(%1, %2, %3)").arg(name(selection), orNone(seconds), name(action));
        }
        void startScrollingCapture(std::optional<CaptureSelection> selection, std::optional<bool> autoScroll) override
        {
            // Both arguments may be absent: with neither set the line reads
            // "startScrollingCapture(none, none)".
            s->calls << QStringLiteral("startScrollingCapture(%1, %2)").arg(orNone(selection), orNone(autoScroll));
        }
        void startRecording() override { s->calls << QStringLiteral("startRecording"); }
        void presentAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion) override
        {
            s->calls << QStringLiteral("presentAnnotationEditor(%1)").arg(name(image));
            s->editorCompletion = std::move(completion);
        }
        void setLastCapture(const QImage& image) override { s->calls << QStringLiteral("setLastCapture(%1)").arg(name(image)); }
        void pinImage(const QImage& image) override { s->calls << QStringLiteral("pinImage(%1)").arg(name(image)); }
        void restoreRecentlyClosedPin() override { s->calls << QStringLiteral("restoreRecentlyClosedPin"); }
        void openHistory() override { s->calls << QStringLiteral("openHistory"); }
        void openSettings(const std::optional<QString>& tab) override
        {
            s->calls << QStringLiteral("openSettings(%1)").arg(orNone(tab));
        }
        void applyDesktopIcons(DesktopIconAction action) override
        {
            // The enum's value is the index, so these names must stay in the order of the enum's
            // values, and a new action needs a name here.
            const char* names[] = {"hide", "show", "toggle"};
            s->calls << QStringLiteral("applyDesktopIcons(%1)").arg(QLatin1String(names[int(action)]));
        }
        void extractText(const QImage& image, bool collapsing) override
        {
            s->calls << QStringLiteral("extractText(%1, %2)").arg(name(image), collapsing ? "joined" : "lines");
        }
        QCoro::Task<std::optional<CaptureHistoryItem>> addQuickAccessItem(const QImage& image) override
        {
            // Not a coroutine itself: it passes on the task from store(), which writes the record.
            return store(s, image);
        }
        void showQuickAccessOverlay(const CaptureHistoryItem& item, const QImage& image) override
        {
            s->calls << QStringLiteral("showQuickAccessOverlay(%1, %2)").arg(item.id, name(image));
        }
        QCoro::Task<QImage> loadImage(const QString& path) override
        {
            // Recorded before the load starts, so a path that later fails is in `calls` too.
            s->calls << QStringLiteral("loadImage(\"%1\")").arg(path);
            return load(s, path);
        }
        void chooseImageFile(std::function<void(const QImage&)> completion) override
        {
            s->calls << QStringLiteral("chooseImageFile");
            s->chooserCompletion = std::move(completion);
        }
        // Leaves no line in `calls`, and neither do the two resolve functions below; a test
        // comparing the whole list should not expect one.
        std::optional<QImage> imageFromClipboard() override { return s->clipboard; }
        CaptureTarget::SelectionResolution resolveSelection(const CaptureTarget::PixelRect& rect,
                                                            const CaptureTarget::Display& display) const override
        {
            // Kept in a named variable because front() refers into it, and that screen has to last
            // through the call.
            const std::vector<Screen> all = screens();
            return CaptureTarget::resolveSelection(rect, display, all, all.front(), QPointF(100, 100));
        }
        CaptureTarget::DisplayResolution resolveDisplayID(const CaptureTarget::Display& display) const override
        {
            const std::vector<Screen> all = screens();
            return CaptureTarget::resolveDisplay(display, all, all.front());
        }
        void warn(const QString& title, const QString& message) override
        {
            s->calls << QStringLiteral("warn(%1 / %2)").arg(title, message);
        }
        void presentConfirmation(const QString& title, const QString& message, const QString& confirm,
                                 std::function<void(bool)> answered) override
        {
            // Written before the answer is given, so whatever the answer sets off comes after the
            // question in `calls`.
            s->calls << QStringLiteral("presentConfirmation(%1 / %2 / %3)").arg(title, message, confirm);
            // With `answersLater` the callback is moved into State and this returns unanswered.
            // Otherwise it runs right here, before the executor gets control back.
            if (s->answersLater)
                s->openQuestions.push_back(std::move(answered));
            else
                answered(s->confirmationAnswer);
        }

    private:
        std::shared_ptr<State> s;
    };

    // Each call gives a new object over the same State, so calls made through several of them end
    // up in one list.
    std::shared_ptr<URLCommandOperating> make() const { return std::make_shared<Operations>(state); }
};
