/*
 * Lists the monitors of an X screen through blocking XCB requests, trying one source after another
 * until one gives a result. The caller first asks support() what the server offers, then passes
 * the answer to read(), which goes from RandR monitors to RandR outputs to the root window. A
 * failed request ends as an empty list, not as an error, and that emptiness is what moves read()
 * on to its next source. toChoose() converts the finished list for the code that picks a monitor.
 */
#include "Platform/RandrMonitorList.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <memory>

namespace RandrMonitorList {
namespace {

struct FreeReply
{
    // XCB allocates replies with malloc and leaves them to the caller, so they must go through
    // free(), not delete.
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Answer>
using Reply = std::unique_ptr<Answer, FreeReply>;

std::vector<Monitor> monitorsOf(xcb_connection_t* c, xcb_window_t root)
{
    std::vector<Monitor> result;
    // The 1 asks for active monitors only. With no place given for an error, a failed request
    // shows only as a null reply.
    Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    if (!reply)
        return result;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t* monitor = it.data;
        if (monitor->width == 0 || monitor->height == 0)
            continue;
        // The name comes as an atom, which takes another request to turn into text, so outputName
        // stays empty.
        result.push_back({monitor->x, monitor->y, monitor->width, monitor->height, monitor->primary != 0, monitor->name, {}});
    }
    return result;
}

std::vector<Monitor> outputsOf(xcb_connection_t* c, xcb_window_t root)
{
    std::vector<Monitor> result;
    // The "current" request returns what the server already knows, without the slow hardware probe
    // of the plain one.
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
        // A connected output that is switched off has no CRTC and therefore no position or size to
        // report.
        if (!output || output->connection != XCB_RANDR_CONNECTION_CONNECTED || output->crtc == XCB_NONE)
            continue;
        Reply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
            c, xcb_randr_get_crtc_info(c, output->crtc, resources->config_timestamp), nullptr));
        if (!crtc || crtc->width == 0 || crtc->height == 0)
            continue;
        // The name in the reply has no terminating zero; its length must be read separately.
        const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output.get()));
        result.push_back({crtc->x, crtc->y, crtc->width, crtc->height, primary && primary->output == outputs[i],
                          XCB_NONE, std::string(name, std::size_t(xcb_randr_get_output_info_name_length(output.get())))});
    }
    return result;
}

}  // namespace

Support support(xcb_connection_t* c)
{
    Support result;
    // This reply belongs to XCB's own cache and must not be freed, hence no Reply around it.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    result.randr = randr && randr->present;
    if (result.randr) {
        Reply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        // Version 1.4 leaves `monitors` false, so read() starts with the outputs; 1.5 or 2.0 sets
        // it.
        result.monitors = version && (version->major_version > 1 || version->minor_version >= 5);
    }
    return result;
}

std::vector<Monitor> read(xcb_connection_t* c, const xcb_screen_t* screen, Support support)
{
    std::vector<Monitor> monitors;
    if (support.monitors)
        monitors = monitorsOf(c, screen->root);
    // Looks at the list and not only at `support`, so a monitor request that failed or gave only
    // empty sizes also ends up here.
    if (monitors.empty() && support.randr)
        monitors = outputsOf(c, screen->root);
    if (monitors.empty())
        monitors.push_back({0, 0, screen->width_in_pixels, screen->height_in_pixels, true, XCB_NONE, "screen"});
    return monitors;
}

std::vector<MonitorChoice::Monitor> toChoose(const std::vector<Monitor>& monitors)
{
    std::vector<MonitorChoice::Monitor> result;
    result.reserve(monitors.size());
    for (const Monitor& m : monitors)
        result.push_back({double(m.x), double(m.y), double(m.width), double(m.height), m.primary});
    return result;
}

}  // namespace RandrMonitorList
