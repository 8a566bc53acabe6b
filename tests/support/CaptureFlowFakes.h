/*
 * Stands in for the capture backend, the thumbnail display and the sound player, so that a test
 * can steer a flow and read back what reached them. Capture methods log the arguments they keep,
 * then pass through begin(), which counts the call, runs the hook, waits and may throw. Only after
 * that do they choose their result. Counters and lists are not reset here, so they add up over an
 * object's life.
 */
#pragma once

#include "Capture/CaptureError.h"
#include "Capture/ScreenCaptureProviding.h"
#include "CaptureFlow/CaptureSoundPlaying.h"
#include "History/ThumbnailPresenting.h"

#include <QCoroTimer>
#include <QList>

#include <chrono>
#include <stdexcept>

// Test doubles of what the capture flow drives, each recording what it was asked.

inline QImage solidImage(int width, int height, QColor color = Qt::darkCyan)
{
    // A new QImage has uninitialised pixels; the fill gives it defined content.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Answers every capture with `image`, or cancels, or fails, as the test sets; `hold` keeps a capture waiting
// until the test lets it go.
class FakeCaptureProvider : public ScreenCaptureProviding
{
public:
    QImage image = solidImage(40, 30);
    bool cancel = false;
    // The text of the CaptureError to throw. It is checked ahead of `throwForeign`, so it wins
    // when both are set.
    std::optional<QString> failure;
    bool throwForeign = false;
    bool hold = false;
    std::optional<StoredCaptureSelection> toolSelection;
    std::optional<CaptureSelectionCaptureResult> overlayResult;
    // Runs before `hold`, `failure` and `cancel` are read, so it can still change the outcome of
    // the capture that called it.
    std::function<void()> duringCapture;

    // Counts on entry: held, cancelled and failed captures are included, and so is selectArea().
    int calls = 0;
    QList<std::optional<quint32>> fullScreenDisplays;
    QList<CaptureSelection> selections;
    QList<std::optional<CaptureSelection>> scrollingSelections;
    QList<bool> autoScrolls;
    QList<bool> freezes;

    QCoro::Task<std::optional<InteractiveAreaCaptureResult>> captureArea() override
    {
        co_await begin();
        if (cancel)
            co_return std::nullopt;
        co_return InteractiveAreaCaptureResult {image, toolSelection};
    }
    QCoro::Task<QImage> captureFullScreen(std::optional<quint32> displayID) override
    {
        // Logged ahead of begin(), so a request that is held or throws is on record too.
        fullScreenDisplays.append(displayID);
        co_await begin();
        // This result has no empty state, so `cancel` does not apply here or in
        // captureSelection().
        co_return answer();
    }
    QCoro::Task<std::optional<QImage>> captureWindow() override
    {
        co_await begin();
        co_return cancel ? std::nullopt : std::optional<QImage>(image);
    }
    QCoro::Task<QImage> captureSelection(CaptureSelection selection) override
    {
        selections.append(selection);
        co_await begin();
        co_return answer();
    }
    QCoro::Task<std::optional<QImage>> captureScrolling(std::optional<CaptureSelection> selection,
                                                        bool autoScroll) override
    {
        scrollingSelections.append(selection);
        autoScrolls.append(autoScroll);
        co_await begin();
        co_return cancel ? std::nullopt : std::optional<QImage>(image);
    }
    QCoro::Task<std::optional<CaptureSelectionCaptureResult>> selectArea(CaptureSelectionRequest,
                                                                         bool freezingScreen) override
    {
        freezes.append(freezingScreen);
        co_await begin();
        // Left unset, `overlayResult` gives the same empty answer as a cancel.
        co_return cancel ? std::nullopt : overlayResult;
    }

private:
    // A copy: QCoro's co_return moves from a named lvalue, which would leave `image` empty for the next capture.
    QImage answer() const { return image; }

    QCoro::Task<> begin()
    {
        ++calls;
        if (duringCapture)
            duringCapture();
        // Looks again every 2 ms while the event loop runs. Errors are checked after the wait, so
        // a test can set `failure` during the hold.
        while (hold)
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        if (failure)
            throw CaptureError::captureFailed(*failure);
        if (throwForeign)
            throw std::runtime_error("backend exploded");
    }
};

struct FakeThumbnails : ThumbnailPresenting
{
    QList<QImage> shown;
    QList<ImageFormat> formats;
    // Shared ownership keeps the buttons' actions alive, so a test can trigger them after show()
    // has returned.
    QList<std::shared_ptr<ThumbnailActions>> actions;
    void show(const QImage& image, const std::optional<CaptureSession>&, const ImageFormat& format,
              std::shared_ptr<CapturePersistenceTicket>, std::shared_ptr<ThumbnailActions> buttons) override
    {
        shown.append(image);
        formats.append(format);
        actions.append(buttons);
    }
};

struct FakeSound : CaptureSoundPlaying
{
    bool available = true;
    int prepared = 0;
    int played = 0;
    void prepare() override { ++prepared; }
    bool play() override
    {
        // A sound that is not available reports false and is not counted as played.
        played += available ? 1 : 0;
        return available;
    }
};
