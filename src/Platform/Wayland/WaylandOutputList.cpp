/*
 * Converts the compositor's outputs to the layout's own type one by one, keeping their order, and
 * passes a failed read on as nothing.
 */
#include "Platform/Wayland/WaylandOutputList.h"

#include "Platform/WaylandOutputs.h"

namespace WaylandOutputList {

std::optional<std::vector<WaylandScreenLayout::Output>> read()
{
    const std::optional<std::vector<WaylandOutputs::Output>> read = WaylandOutputs::read();
    if (!read)
        return std::nullopt;
    std::vector<WaylandScreenLayout::Output> outputs;
    int index = 0;
    for (const WaylandOutputs::Output& output : *read) {
        // Counts named outputs too: an unnamed one after DP-1 becomes WL-2.
        ++index;
        outputs.push_back({output.name.empty() ? QStringLiteral("WL-%1").arg(index) : QString::fromStdString(output.name),
                           QRect(output.x, output.y, output.width, output.height), double(output.scale)});
    }
    return outputs;
}

}  // namespace WaylandOutputList
