#pragma once

#include "App/AppPreferencesSnapshot.h"

#include <functional>
#include <optional>

// The outcome of the store step of a settings-driven completion: go on with what was stored, or stop the route
// (nothing).
template <class Stored>
using CaptureCompletionStep = std::optional<Stored>;

// The three steps a settings-driven completion runs, in order, over a payload (the image) and what storing it
// gave (the history ticket).
template <class Payload, class Stored>
struct CaptureCompletionActions
{
    // Admits the payload; may end the route.
    std::function<CaptureCompletionStep<Stored>(const Payload&, const AppPreferencesSnapshot&)> store;
    std::function<void(const Payload&, const Stored&, const AppPreferencesSnapshot&)> presentThumbnail;
    // The last delivery step before the sound (the automatic clipboard copy).
    std::function<void(const Payload&, const AppPreferencesSnapshot&)> finish;
};
