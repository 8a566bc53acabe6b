/*
 * Asks the compositor for its outputs over a connection of its own and returns the name, logical
 * rectangle and scale of each. The first round trip in read() delivers the globals, which
 * registryListener binds; the second brings the events that the two output listeners store in one
 * OutputState per output. layoutOf() then turns each state into a result, preferring xdg-output's
 * logical values to those worked out from the mode. The listeners hold plain pointers to the
 * session and its states, so these must outlive the round trips.
 */
#include "Platform/WaylandOutputs.h"

#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// xdg-output (unstable v1), which libwayland-client does not carry: its messages as the protocol defines them.
const wl_interface* const noTypes[] = {nullptr, nullptr};
// A request's place in its array is its opcode, which read() passes as a number: destroy is 0 here
// and in the manager, get_xdg_output is 1.
const wl_message xdgOutputRequests[] = {{"destroy", "", const_cast<const wl_interface**>(noTypes)}};
// In the signatures i is an integer and s a string; the leading 2 marks an event that exists since
// version 2.
const wl_message xdgOutputEvents[] = {
    {"logical_position", "ii", const_cast<const wl_interface**>(noTypes)},
    {"logical_size", "ii", const_cast<const wl_interface**>(noTypes)},
    {"done", "", const_cast<const wl_interface**>(noTypes)},
    {"name", "2s", const_cast<const wl_interface**>(noTypes)},
    {"description", "2s", const_cast<const wl_interface**>(noTypes)},
};
// The counts 1 and 5 must equal the lengths of the request and event arrays, since libwayland
// finds messages by index.
const wl_interface xdgOutputInterface = {"zxdg_output_v1", 3, 1, xdgOutputRequests, 5, xdgOutputEvents};
// One entry for each argument of get_xdg_output: the interface of the new object, then that of the
// output handed in.
const wl_interface* const getXdgOutputTypes[] = {&xdgOutputInterface, &wl_output_interface};
const wl_message xdgOutputManagerRequests[] = {
    {"destroy", "", const_cast<const wl_interface**>(noTypes)},
    {"get_xdg_output", "no", const_cast<const wl_interface**>(getXdgOutputTypes)},
};
const wl_interface xdgOutputManagerInterface = {"zxdg_output_manager_v1", 3, 2, xdgOutputManagerRequests, 0, nullptr};

// libwayland calls these by position, as an array of function pointers, so their order and
// parameters must match xdgOutputEvents.
struct XdgOutputListener
{
    void (*logicalPosition)(void*, wl_proxy*, int32_t, int32_t);
    void (*logicalSize)(void*, wl_proxy*, int32_t, int32_t);
    void (*done)(void*, wl_proxy*);
    void (*name)(void*, wl_proxy*, const char*);
    void (*description)(void*, wl_proxy*, const char*);
};

struct OutputState
{
    wl_output* output = nullptr;
    wl_proxy* xdgOutput = nullptr;
    // Written by both listeners; the name that arrives last stays.
    std::string name;
    int x = 0;
    int y = 0;
    int modeWidth = 0;
    int modeHeight = 0;
    int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    int32_t scale = 1;
    // Empty until xdg-output reports them, which lets layoutOf() tell a missing value from a
    // position of (0, 0).
    std::optional<std::pair<int, int>> logicalPosition;
    std::optional<std::pair<int, int>> logicalSize;
};

struct Session
{
    wl_proxy* xdgOutputManager = nullptr;
    // Held by pointer because each state's address is its listeners' data and must not move when
    // the vector grows.
    std::vector<std::unique_ptr<OutputState>> outputs;
};

// The entries follow the order of wl_output's events: geometry, mode, done, scale, name,
// description.
const wl_output_listener outputListener = {
    [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
       int32_t transform) {
        auto* state = static_cast<OutputState*>(data);
        state->x = x;
        state->y = y;
        state->transform = transform;
    },
    [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        // An output may announce several modes; the current one alone gives its size.
        if (flags & WL_OUTPUT_MODE_CURRENT) {
            static_cast<OutputState*>(data)->modeWidth = width;
            static_cast<OutputState*>(data)->modeHeight = height;
        }
    },
    [](void*, wl_output*) {},
    [](void* data, wl_output*, int32_t factor) { static_cast<OutputState*>(data)->scale = std::max(factor, 1); },
    [](void* data, wl_output*, const char* name) { static_cast<OutputState*>(data)->name = name ? name : ""; },
    [](void*, wl_output*, const char*) {},
};

const XdgOutputListener xdgOutputListener = {
    [](void* data, wl_proxy*, int32_t x, int32_t y) { static_cast<OutputState*>(data)->logicalPosition.emplace(x, y); },
    [](void* data, wl_proxy*, int32_t width, int32_t height) {
        static_cast<OutputState*>(data)->logicalSize.emplace(width, height);
    },
    [](void*, wl_proxy*) {},
    [](void* data, wl_proxy*, const char* name) { static_cast<OutputState*>(data)->name = name ? name : ""; },
    [](void*, wl_proxy*, const char*) {},
};

const wl_registry_listener registryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        auto* session = static_cast<Session*>(data);
        if (std::strcmp(interface, wl_output_interface.name) == 0) {
            auto state = std::make_unique<OutputState>();
            // Capped at version 4, the last for which outputListener has its entries; a newer one
            // could bring events without a handler.
            state->output = static_cast<wl_output*>(
                wl_registry_bind(registry, name, &wl_output_interface, std::min<uint32_t>(version, 4)));
            wl_output_add_listener(state->output, &outputListener, state.get());
            session->outputs.push_back(std::move(state));
        } else if (std::strcmp(interface, xdgOutputManagerInterface.name) == 0 && version >= 2) {
            // Only remembered here: outputs may be announced after the manager, so read() asks for
            // their xdg-outputs once the round trip is over.
            session->xdgOutputManager = static_cast<wl_proxy*>(
                wl_registry_bind(registry, name, &xdgOutputManagerInterface, std::min<uint32_t>(version, 3)));
        }
    },
    [](void*, wl_registry*, uint32_t) {},
};

WaylandOutputs::Output layoutOf(const OutputState& state)
{
    WaylandOutputs::Output output;
    output.name = state.name;
    output.scale = state.scale;
    // Position and size are used together or not at all, and a size that is not positive counts as
    // missing.
    if (state.logicalPosition && state.logicalSize && state.logicalSize->first > 0 && state.logicalSize->second > 0) {
        output.x = state.logicalPosition->first;
        output.y = state.logicalPosition->second;
        output.width = state.logicalSize->first;
        output.height = state.logicalSize->second;
    } else {
        // The quarter turns, flipped or not, have the odd values 1, 3, 5 and 7 and swap the sides:
        // a 3840x2160 mode turned at scale 2 becomes 1080x1920.
        const bool turned = state.transform % 2 == 1;
        output.x = state.x;
        output.y = state.y;
        // Rounded, as Qt divides a size.
        output.width = int(std::lround(double(turned ? state.modeHeight : state.modeWidth) / state.scale));
        // The listener keeps the scale at 1 or more, so this never divides by zero.
        output.height = int(std::lround(double(turned ? state.modeWidth : state.modeHeight) / state.scale));
    }
    return output;
}

}  // namespace

namespace WaylandOutputs {

std::optional<std::vector<Output>> read()
{
    // A null name picks the display that WAYLAND_DISPLAY names.
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return std::nullopt;
    Session session;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &session);
    // Returns once the compositor has handled the registry request, by when the globals present
    // have been announced and bound.
    bool ok = wl_display_roundtrip(display) >= 0;
    if (ok && session.xdgOutputManager) {
        for (const std::unique_ptr<OutputState>& state : session.outputs) {
            // Opcode 1 is get_xdg_output; the null argument holds the place of the new object's
            // id, which libwayland fills in.
            state->xdgOutput = wl_proxy_marshal_flags(session.xdgOutputManager, 1, &xdgOutputInterface,
                                                      wl_proxy_get_version(session.xdgOutputManager), 0, nullptr,
                                                      state->output);
            wl_proxy_add_listener(state->xdgOutput, reinterpret_cast<void (**)(void)>(
                                                        const_cast<XdgOutputListener*>(&xdgOutputListener)),
                                  state.get());
        }
    }
    // The outputs' own events, and xdg-output's for each.
    ok = ok && wl_display_roundtrip(display) >= 0;
    std::vector<Output> outputs;
    for (const std::unique_ptr<OutputState>& state : session.outputs) {
        // After a failed round trip the states may be incomplete, so none is converted, yet their
        // proxies are still released below.
        if (ok)
            outputs.push_back(layoutOf(*state));
        if (state->xdgOutput)
            wl_proxy_marshal_flags(state->xdgOutput, 0, nullptr, wl_proxy_get_version(state->xdgOutput),
                                   WL_MARSHAL_FLAG_DESTROY);
        // The release request exists only from version 3; below that, just the client's proxy is
        // destroyed.
        if (wl_output_get_version(state->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(state->output);
        else
            wl_output_destroy(state->output);
    }
    if (session.xdgOutputManager)
        wl_proxy_marshal_flags(session.xdgOutputManager, 0, nullptr, wl_proxy_get_version(session.xdgOutputManager),
                               WL_MARSHAL_FLAG_DESTROY);
    wl_registry_destroy(registry);
    // Sends the queued release requests and waits until they are handled; a failure here does not
    // change the result already read.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    if (!ok)
        return std::nullopt;
    return outputs;
}

}  // namespace WaylandOutputs
