#include "Platform/Wayland/LauncherScreenshotAnswer.h"

#include <dlfcn.h>

namespace LauncherScreenshotAnswer {

std::optional<LauncherScreenshot::Answer> take()
{
    // Only a module the launcher loaded already: never loaded here.
    void* module = dlopen("libvx_snapshot.so", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (!module)
        return std::nullopt;
    const auto taker = reinterpret_cast<LauncherScreenshot::Taker>(dlsym(module, LauncherScreenshot::symbolName));
    LauncherScreenshot::Answer answer;
    const bool handed = taker && taker(&answer);
    dlclose(module);
    return handed ? std::optional(answer) : std::nullopt;
}

}  // namespace LauncherScreenshotAnswer
