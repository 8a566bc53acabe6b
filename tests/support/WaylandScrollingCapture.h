#pragma once

#include "support/AppProcess.h"

#include <QImage>
#include <QRect>
#include <QString>

// A scrolling capture of the real application in a Wayland session, over a HandScrolledPage: the link that starts
// one, what Done keeps, and how the kept picture or the screen compares with the page.
namespace WaylandScrollingCapture {

// The link that starts a scrolling capture of `region`, with or without Auto Scroll offered.
QString link(const QRect& region, bool autoScroll);
// Presses Done once the capture's panel is up (through the accessibility bus); the picture kept, once it is in the
// history as the `count`th; null when none comes.
QImage keptAtDone(AppProcess& app, qsizetype count);

// The page row that `image`'s first row shows, from column `pageX`; -1 when none does.
int firstPageRow(const QImage& image, const QImage& page, int pageX);
// Whether every row of `image` is the page's, in order, from page row `first` and column `pageX` on.
bool isSliceOfPage(const QImage& image, const QImage& page, int first, int pageX);
// The bounding box of what the screen shows over the page scrolled by `offset` rows: our windows.
QRect coveredPart(const QImage& shown, const QImage& page, int offset);

}  // namespace WaylandScrollingCapture
