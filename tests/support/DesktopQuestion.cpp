#include "support/DesktopQuestion.h"

#include "support/AppProcess.h"
#include "support/MutterRemoteInput.h"
#include "support/SessionScreen.h"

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

bool click(MutterRemoteInput& input, QPoint at)
{
    return input.moveTo(at + QPoint(1, 1)) && input.moveTo(at) && input.button(true) && input.button(false);
}

std::optional<QPoint> turnSwitchOn(SessionScreen& screen, MutterRemoteInput& input, QString& failure, int fromX)
{
    QRect found;
    if (!Desktop::waitUntil([&] {
            found = body(screen.grab(screen.rect()), fromX);
            return found.width() >= 400 && found.height() >= 150;
        }, 30000)) {
        failure = QStringLiteral("the desktop asks nothing");
        return std::nullopt;
    }
    // Placed from the body's lower right corner: its plain lower part is all the band finds for certain.
    const QPoint toggle(found.right() - 69, found.bottom() - 226);
    const QPoint share(found.right() - 47, found.bottom() - 277);
    // On, its track turns blue. Pressed again while it is not: a press that comes with the remote pointer's first
    // motion may be lost.
    const auto switchIsOn = [&] {
        const QColor track = screen.colourAt(toggle - QPoint(10, 0));
        return track.isValid() && track.blue() > track.red() + 60;
    };
    if (!Desktop::waitUntil([&] { return switchIsOn() || (click(input, toggle) && Desktop::waitUntil(switchIsOn, 3000)); },
                            20000)) {
        failure = QStringLiteral("the switch stays off");
        return std::nullopt;
    }
    return share;
}

}  // namespace DesktopQuestion
