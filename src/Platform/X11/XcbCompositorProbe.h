#pragma once

// Whether a compositing manager runs on the default screen (it owns the _NET_WM_CM_S0 selection): only then do
// translucent windows show what lies under them instead of black.
class XcbConnection;

namespace XcbCompositorProbe {

bool isCompositing();
bool isCompositing(XcbConnection& connection);

}  // namespace XcbCompositorProbe
