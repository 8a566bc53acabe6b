#include "support/DesktopQuestion.h"

namespace DesktopQuestion {
namespace {

bool isBackground(QRgb pixel)
{
    return qRed(pixel) >= 246 && qGreen(pixel) >= 246 && qBlue(pixel) >= 246;
}

}  // namespace

QRect body(const QImage& screen, int fromX)
{
    constexpr int longRun = 300;
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    QRect best;
    QRect band;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRect found;
        int run = 0;
        for (int x = fromX; x < image.width(); ++x) {
            run = isBackground(row[x]) ? run + 1 : 0;
            if (run >= longRun)
                found |= QRect(x - run + 1, y, run, 1);
        }
        band = found.isEmpty() ? QRect() : band | found;
        if (band.height() > best.height())
            best = band;
    }
    return best;
}

}  // namespace DesktopQuestion
