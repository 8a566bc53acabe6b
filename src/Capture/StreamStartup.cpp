/*
 * Matches the screen to a display in the shareable content, builds a filter and then a
 * configuration from it, and hands over the stream once its start has completed.
 */
#include "Capture/StreamStartup.h"

#include "Capture/DisplayFilterFactory.h"
#include "Capture/ScreenContentError.h"
#include "Platform/PlatformBackend.h"
#include "Utilities/SerialQueue.h"

namespace StreamStartup {

QCoro::Task<std::unique_ptr<DisplayStream>> startedDisplayStream(PlatformBackend& platform, const Screens& screens,
    Screen screen, StreamOutput* output, std::shared_ptr<SerialQueue> sampleHandlerQueue, std::function<void()> throwNoDisplay,
    MakeConfiguration makeConfiguration, ContentSource contentSource)
{
    const ShareableContent content = contentSource ? contentSource() : ShareableContent::current(platform.windowList(), screens);
    const std::optional<ContentDisplay> display = DisplayFilterFactory::matchingDisplay(screen, content);
    if (!display) {
        // The callback is expected to throw its own error; the throw after it keeps an empty
        // display from being dereferenced below if the callback returns.
        throwNoDisplay();
        throw ScreenContentError(ScreenContentError::Kind::noCaptureSource, QStringLiteral("the screen has no display"));
    }
    const ContentFilter filter = DisplayFilterFactory::createDisplayFilter(*display, content);
    const StreamConfiguration configuration = makeConfiguration(filter);
    auto stream = std::make_unique<DisplayStream>(platform, filter, configuration, output);
    // The output is attached before the start, so it is in place when frames begin.
    stream->addStreamOutput(output, std::move(sampleHandlerQueue));
    co_await stream->startCapture();
    co_return stream;
}

}  // namespace StreamStartup
