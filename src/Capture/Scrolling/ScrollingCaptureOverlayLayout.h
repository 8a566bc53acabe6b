#pragma once

#include "Capture/Scrolling/ScrollingCaptureConfiguration.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// Where the chrome of an interactive scrolling capture goes: the control panel (its toolbar and hint badge) and
// the live preview, all in global points, against the visible frame of the selection's
// screen.
//
// X11 cannot leave windows out of a grab, so every chrome pixel has to stay off the captured region: the
// `...Avoiding` rules move the toolbar, the badge and the preview out of `keepClear` (the region with its outline)
// where the plain rules would put them over it.
namespace ScrollingCaptureOverlayLayout {

constexpr double panelWidth = 488;
constexpr double panelHeight = 118;
// Between the toolbar and the hint badge.
constexpr double badgeGap = 10;

// The panel centred under the selection, p below it; above it when there is no room below; otherwise clamped
// into the visible frame. Integral.
QRectF controlPanelFrame(const QRectF& selection, const QRectF& visibleFrame, double padding);

// The preview of an image of `imagePixels` at the configuration's preview width: right of the selection, else
// left of it, else clamped; its bottom level with the selection's, kept inside the visible frame. Integral.
QRectF previewFrame(const QRectF& selection, const QRectF& visibleFrame, QSizeF imagePixels,
                  const ScrollingCaptureConfiguration& configuration);

// The toolbar of `barSize` at the bottom of `panelFrame`, centred.
QRectF controlBarFrame(const QRectF& panelFrame, QSizeF barSize);

// The room the toolbar keeps for a hint badge around it: a long hint on one line.
constexpr double hintRoomWidth = panelWidth;
constexpr double hintRoomHeight = 32;

// The toolbar off `keepClear` and off every `occupied` rectangle (the preview, our thumbnails), with room above it
// for a hint badge of `hintRoom`: the panel the plain rule places; the same lowered under the region until the badge
// fits between them; beside the selection (right, else left; bottoms level, inside the visible frame). Where none
// has room above, the first of them with room for the badge elsewhere (hintBadgeFrame's slots); without room for it
// anywhere, the first of them; when none stays off (a region that fills its screen) the plain toolbar is kept.
QRectF controlBarAvoiding(const QRectF& selection, const QRectF& keepClear, const QRectF& visibleFrame, double padding,
                        QSizeF barSize, const std::vector<QRectF>& occupied = {},
                        QSizeF hintRoom = QSizeF(hintRoomWidth, hintRoomHeight));

// The part of `selection` a capture takes so that its toolbar (of `barSize`, with its hint above it) stays off it:
// all of it while controlBarAvoiding finds the toolbar a place off the region and its `strokeWidth` outline;
// otherwise (a region as tall as its screen) the rows above the toolbar, which stands at the visible frame's
// bottom. A region that would keep no row is taken whole.
QRectF regionLeftClear(const QRectF& selection, const QRectF& visibleFrame, double padding, double strokeWidth,
                       QSizeF barSize);

// The hint badge of `badgeSize` for the toolbar at `barFrame`, in the first of these slots that stays inside the
// visible frame and off `keepClear`: centred above the toolbar; below it; beside it in its row, within a panel's
// width of its centre (the side away from the region first). Above and below, a toolbar beside the region gets a
// badge that leans away from the region, kept inside the visible frame. When no slot fits: above.
QRectF hintBadgeFrame(const QRectF& barFrame, QSizeF badgeSize, const QRectF& keepClear, const QRectF& visibleFrame);
// Whether some slot of hintBadgeFrame fits.
bool hintBadgeFits(const QRectF& barFrame, QSizeF badgeSize, const QRectF& keepClear, const QRectF& visibleFrame);

// The preview frame, or nothing when it would cover `keepClear` (neither side of the selection has room). Where it
// would cover `occupied` (the control panel's window, with the room its hint badge takes), it keeps its column
// beside the selection and stands above that window, else below it, its height cut to the room there; nothing
// when that room is under the preview's minimum height: the toolbar and its hint come first.
std::optional<QRectF> previewFrameAvoiding(const QRectF& selection, const QRectF& keepClear, const QRectF& visibleFrame,
                                         QSizeF imagePixels, const ScrollingCaptureConfiguration& configuration,
                                         const std::optional<QRectF>& occupied = std::nullopt);

}  // namespace ScrollingCaptureOverlayLayout
