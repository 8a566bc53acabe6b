#pragma once

#include <string>
#include <string_view>

// Where the desktop portals answer on the session bus, and where a request of ours will appear; without Qt, so that
// the plain capture module's call and the program's calls address the portal alike.
namespace PortalAddress {

inline constexpr char service[] = "org.freedesktop.portal.Desktop";
inline constexpr char objectPath[] = "/org/freedesktop/portal/desktop";
inline constexpr char requestInterface[] = "org.freedesktop.portal.Request";

// The object path the portal gives a request made with `token` by the connection named `uniqueName` (":1.42"):
// the sender without its colon and with '_' for '.', so that the Response can be subscribed before the call.
std::string requestPath(std::string_view uniqueName, std::string_view token);

}  // namespace PortalAddress
