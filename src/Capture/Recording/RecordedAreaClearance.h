#pragma once

#include <QList>
#include <QRect>

#include <optional>

// Where a window of ours goes while an area is recorded, so that it is not drawn into the movie (X11 records every
// window over the area) and does not cover the recording's own controls. In global points; frames include the
// window manager's decoration.
namespace RecordedAreaClearance {

// `frame` where it is when it keeps `gap` or more away from each of `keepClear` (the recorded area, the control
// panel); else moved as little as it takes to lie wholly on one of `screens` (their available areas) that far from
// them: beside one of them, above or below it, or in the middle of a screen. Nothing where no screen has room.
std::optional<QRect> frameOutside(const QRect& frame, const QList<QRect>& keepClear, const QList<QRect>& screens,
                                  int gap);

}  // namespace RecordedAreaClearance
