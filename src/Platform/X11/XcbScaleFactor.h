#pragma once

#include <QString>

class XcbConnection;

// The device pixel ratio Qt's X11 platform gives a screen, worked out without that platform, so that the
// command line (which runs Qt offscreen) measures screens in the same device-independent pixels as the
// application: the Xft.dpi resource over 96, times QT_SCALE_FACTOR, or the screen's entry in
// QT_SCREEN_SCALE_FACTORS ("name=factor;..." or one factor per screen in order) in place of the resource.
namespace XcbScaleFactor {

// `resourceManager`: the root window's RESOURCE_MANAGER text (what `xrdb -query` prints).
double forScreen(const QString& resourceManager, const QString& screenName, int screenIndex);

// The RESOURCE_MANAGER text of the connection's root window (empty when it has none).
QString resourceManager(XcbConnection& connection);

}  // namespace XcbScaleFactor
