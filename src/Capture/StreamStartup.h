#pragma once

#include "Capture/ContentFilter.h"
#include "Capture/DisplayStream.h"
#include "Capture/Screen.h"
#include "Capture/ShareableContent.h"
#include "Capture/StreamConfiguration.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class PlatformBackend;
class Screens;
class SerialQueue;
class StreamOutput;

// Starts a running stream of one screen's display for scrolling capture and recording. Runs on the main
// thread (it reads the screen list); the frames then arrive on the caller's queue.
namespace StreamStartup {

using MakeConfiguration = std::function<StreamConfiguration(const ContentFilter&)>;
using ContentSource = std::function<ShareableContent()>;

// The content (by default from the platform's window list and `screens`) is fetched once and its failure thrown unchanged (a
// ScreenContentError); a screen without a display throws `throwNoDisplay`'s error; `makeConfiguration` is called
// once, after the display was found; failures to add the output or to start are thrown and leave no stream
// running. The stream grabs through `platform`.
QCoro::Task<std::unique_ptr<DisplayStream>> startedDisplayStream(PlatformBackend& platform, const Screens& screens,
    Screen screen, StreamOutput* output, std::shared_ptr<SerialQueue> sampleHandlerQueue, std::function<void()> throwNoDisplay,
    MakeConfiguration makeConfiguration, ContentSource contentSource = {});

// The same with the caller's own error value, thrown as it is when the screen has no display.
template <typename Error>
QCoro::Task<std::unique_ptr<DisplayStream>> startedDisplayStream(PlatformBackend& platform, const Screens& screens,
    Screen screen, StreamOutput* output, std::shared_ptr<SerialQueue> sampleHandlerQueue, Error noDisplayError, MakeConfiguration makeConfiguration,
    ContentSource contentSource = {})
{
    std::function<void()> throwNoDisplay = [noDisplayError]() { throw noDisplayError; };
    return startedDisplayStream(platform, screens, std::move(screen), output, std::move(sampleHandlerQueue), std::move(throwNoDisplay),
        std::move(makeConfiguration), std::move(contentSource));
}

}  // namespace StreamStartup
