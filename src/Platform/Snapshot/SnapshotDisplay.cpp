#include "Platform/Snapshot/SnapshotDisplay.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace SnapshotDisplay {
namespace {

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Answer>
using Reply = std::unique_ptr<Answer, FreeReply>;

struct Monitor
{
    SnapshotRect rect;
    bool primary = false;
};

std::vector<Monitor> monitorsOf(xcb_connection_t* c, xcb_window_t root)
{
    std::vector<Monitor> result;
    Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    if (!reply)
        return result;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        if (it.data->width == 0 || it.data->height == 0)
            continue;
        result.push_back({{it.data->x, it.data->y, it.data->width, it.data->height}, it.data->primary != 0});
    }
    return result;
}

std::vector<Monitor> outputsOf(xcb_connection_t* c, xcb_window_t root)
{
    std::vector<Monitor> result;
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!resources)
        return result;
    Reply<xcb_randr_get_output_primary_reply_t> primary(
        xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, root), nullptr));
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        Reply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
        if (!output || output->connection != XCB_RANDR_CONNECTION_CONNECTED || output->crtc == XCB_NONE)
            continue;
        Reply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
            c, xcb_randr_get_crtc_info(c, output->crtc, resources->config_timestamp), nullptr));
        if (!crtc || crtc->width == 0 || crtc->height == 0)
            continue;
        result.push_back({{crtc->x, crtc->y, crtc->width, crtc->height}, primary && primary->output == outputs[i]});
    }
    return result;
}

}  // namespace

std::optional<SnapshotRect> underPointer(xcb_connection_t* c, const xcb_screen_t* screen)
{
    const xcb_window_t root = screen->root;
    // Asked together: the pointer's answer comes back while the monitors are read.
    const xcb_query_pointer_cookie_t pointerCookie = xcb_query_pointer(c, root);
    std::vector<Monitor> monitors;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr && randr->present) {
        Reply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        if (version && (version->major_version > 1 || version->minor_version >= 5))
            monitors = monitorsOf(c, root);
        if (monitors.empty())
            monitors = outputsOf(c, root);
    }
    Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, pointerCookie, nullptr));
    if (monitors.empty())
        monitors.push_back({{0, 0, screen->width_in_pixels, screen->height_in_pixels}, true});
    std::stable_partition(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
    if (monitors.size() == 1 || !pointer || !pointer->same_screen)
        return monitors.front().rect;
    std::optional<SnapshotRect> found;
    for (const Monitor& monitor : monitors) {
        if (!monitor.rect.contains(pointer->root_x, pointer->root_y))
            continue;
        // Overlapping monitors under the pointer: which one the screen list names is not plain.
        if (found)
            return std::nullopt;
        found = monitor.rect;
    }
    return found;
}

}  // namespace SnapshotDisplay
