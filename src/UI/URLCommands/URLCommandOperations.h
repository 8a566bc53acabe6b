#pragma once

#include "CaptureFlow/URLCommands/URLCommandExecutor.h"

class AlertPresenting;
class AppState;
class FloatingOverlayServices;
class OCRResultPresenter;
class Screens;
class TextRecognitionManager;
class URLCommandImageLoader;
class URLCommandImageSource;

// The link commands' callbacks bound to the running application: the application state's flows, editor, windows
// and last image, the pins, the history and its Quick Access thumbnails, text recognition, the screens, the
// desktop icons and the application's alerts.
namespace URLCommandOperations {

// Everything given must outlive the callbacks, except the state, which they hold weakly (they do nothing once
// it is gone).
struct Parts
{
    AppState& state;
    FloatingOverlayServices& overlays;
    const Screens& screens;
    AlertPresenting& alerts;
    const TextRecognitionManager& textRecognition;
    OCRResultPresenter& ocrResults;
    const URLCommandImageLoader& loader;
    URLCommandImageSource& imageSource;
};

// Builds the state's screenshot flow and then its recording flow when they do not exist yet, as the first
// command needs them, and binds the callbacks over them.
URLCommandExecutor::Operations production(const Parts& parts);

}  // namespace URLCommandOperations
