/*
 * Derives a request's object path by string work alone: ":1.42" and "abc" give
 * "/org/freedesktop/portal/desktop/request/1_42/abc".
 */
#include "Platform/PortalAddress.h"

namespace PortalAddress {

std::string requestPath(std::string_view uniqueName, std::string_view token)
{
    // A name without a leading colon is kept whole.
    std::string sender(uniqueName.substr(uniqueName.rfind(':', 0) == 0 ? 1 : 0));
    for (char& c : sender) {
        if (c == '.')
            c = '_';
    }
    std::string path(objectPath);
    path.append("/request/").append(sender).append(1, '/').append(token);
    return path;
}

}  // namespace PortalAddress
