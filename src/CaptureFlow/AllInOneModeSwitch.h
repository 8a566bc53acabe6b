#pragma once

#include <QtGlobal>

#include <optional>
#include <variant>

// The all-in-one toolbar's request to leave the screenshot flow for another capture: a full screen (of the
// selection's display when known), a window, or a screen recording. The owner starts it as a new request.
namespace AllInOneModeSwitch {

struct FullScreen
{
    std::optional<quint32> displayID;
    bool operator==(const FullScreen&) const = default;
};
struct Window
{
    bool operator==(const Window&) const = default;
};
struct Record
{
    bool operator==(const Record&) const = default;
};

using Request = std::variant<FullScreen, Window, Record>;

}  // namespace AllInOneModeSwitch
