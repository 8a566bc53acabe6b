/*
 * Starts, finishes and checks a scrolling capture. keptAtDone() drives the application's panel and
 * fetches the picture from its history; the other functions compare pixels with the page.
 * firstPageRow() locates a picture by its first row alone, and isSliceOfPage() then checks all its
 * rows from there.
 */
#include "support/WaylandScrollingCapture.h"

#include "support/AccessibleWindows.h"
#include "support/HandScrolledPage.h"

namespace WaylandScrollingCapture {

QString link(const QRect& region, bool autoScroll)
{
    return QStringLiteral("vellumix://scrolling-capture?x=%1&y=%2&width=%3&height=%4&autoscroll=%5")
        .arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height())
        .arg(autoScroll ? QStringLiteral("true") : QStringLiteral("false"));
}

// The count is the history's whole size after the capture, so with two pictures there before, pass
// 3. It must be at least 1, since last() needs an element.
QImage keptAtDone(AppProcess& app, qsizetype count)
{
    const QString done = QStringLiteral("Done");
    if (!Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), done); }, 60000)
        || !AccessibleWindows::press(app.pid(), done))
        return {};
    Desktop::waitUntil([&] {
        const QList<QImage> images = app.historyImages();
        return images.size() == count && !images.last().isNull();
    }, 30000);
    // The wait's result is not used: after a timeout this second look decides, and a history of
    // another size gives a null image.
    const QList<QImage> images = app.historyImages();
    return images.size() == count ? images.last() : QImage();
}

int firstPageRow(const QImage& image, const QImage& page, int pageX)
{
    // Only rows where the whole image still fits are tried: 300 rows in a page of 1000 can start
    // at 0 to 700.
    for (int row = 0; row + image.height() <= page.height(); ++row) {
        if (HandScrolledPage::sameRow(image, 0, page, row, pageX))
            return row;
    }
    return -1;
}

bool isSliceOfPage(const QImage& image, const QImage& page, int first, int pageX)
{
    // A negative start covers the -1 of firstPageRow(), so its result can be passed on unchecked.
    if (image.isNull() || first < 0 || first + image.height() > page.height())
        return false;
    for (int row = 0; row < image.height(); ++row) {
        if (!HandScrolledPage::sameRow(image, row, page, first + row, pageX))
            return false;
    }
    return true;
}

QRect coveredPart(const QImage& shown, const QImage& page, int offset)
{
    // Both images get 32 bits a pixel, which the casts to QRgb below rely on.
    const QImage screen = shown.convertToFormat(QImage::Format_RGB32);
    const QImage rows = page.convertToFormat(QImage::Format_RGB32);
    QRect covered;
    // With an offset of 120, screen row 10 is compared with page row 130. The offset must not be
    // negative, as only the page's lower end is checked.
    for (int y = 0; y < screen.height() && y + offset < rows.height(); ++y) {
        const auto* seen = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        const auto* wanted = reinterpret_cast<const QRgb*>(rows.constScanLine(y + offset));
        for (int x = 0; x < screen.width() && x < rows.width(); ++x) {
            // The top byte carries no colour in this format and is masked out. Differences at
            // (5,5) and (20,9) alone give a box at 5,5 of 16x5, including the equal pixels between
            // them.
            if ((seen[x] & 0xffffff) != (wanted[x] & 0xffffff))
                covered |= QRect(x, y, 1, 1);
        }
    }
    return covered;
}

}  // namespace WaylandScrollingCapture
