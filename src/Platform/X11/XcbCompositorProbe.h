#pragma once

// Whether a compositing manager runs on the default screen (it owns the _NET_WM_CM_S0 selection): only then do
// translucent windows show what lies under them instead of black.
namespace XcbCompositorProbe {

bool isCompositing();

}  // namespace XcbCompositorProbe
