#pragma once

#include "Capture/StoredCaptureSelection.h"

#include <variant>

class AppPreferences;

// Decides after each capture whether the remembered selection is replaced, cleared or kept; does nothing
// while remembering is turned off.
class LastCaptureSelectionMemory
{
public:
    struct Store
    {
        StoredCaptureSelection selection;
        bool operator==(const Store&) const = default;
    };
    struct Keep
    {
        bool operator==(const Keep&) const = default;
    };
    struct Clear
    {
        bool operator==(const Clear&) const = default;
    };
    using Update = std::variant<Store, Keep, Clear>;

    explicit LastCaptureSelectionMemory(AppPreferences& preferences) : m_preferences(preferences) {}

    void apply(const Update& update);

private:
    AppPreferences& m_preferences;
};
