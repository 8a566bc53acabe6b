/*
 * Drives the running application from outside and judges progress by two signs: the entries in its
 * index file on disk and the colour seen on screen. The desktop should be painted before a
 * capture, since the preview is later found by that same colour.
 */
#include "support/HistoryCards.h"

#include "support/ProcessRunner.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace HistoryCards {

// Google Test's fatal assertions return from the function, which is why this one returns void.
void paintDesktop(QRgb colour)
{
    ASSERT_EQ(ProcessRunner::run(QStringLiteral("xsetroot"), {"-solid", QColor(colour).name()}).exitCode, 0);
}

// The result is the bounding box of all matching samples, gaps included, and null when none match.
// Clipping to the screen first keeps the pixel reads inside the image.
QRect colourArea(const QRect& within, QRgb colour)
{
    const QImage screen = Desktop::screenshot();
    const QRect bounds = within & screen.rect();
    QRect found;
    for (int y = bounds.top(); y <= bounds.bottom(); y += 2) {
        for (int x = bounds.left(); x <= bounds.right(); x += 2) {
            const QRgb pixel = screen.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(colour)) < 24 && qAbs(qGreen(pixel) - qGreen(colour)) < 24
                && qAbs(qBlue(pixel) - qBlue(colour)) < 24)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

QJsonArray items(const AppProcess& app)
{
    QFile file(QDir(app.dataDir()).filePath(QStringLiteral("History/index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("items")).toArray();
}

std::optional<Card> captureAndOpenHistory(AppProcess& app, QRgb desktopColour, const QString& title)
{
    // Counted before the capture, so older items do not end the wait. A missing index counts as 0.
    const qsizetype before = items(app).size();
    if (!app.chooseTrayRow(StatusMenuLayout::Action::captureFullScreen)
        || !Desktop::waitUntil([&] { return items(app).size() > before; }))
        return std::nullopt;
    if (!app.chooseTrayRow(StatusMenuLayout::Action::openHistory))
        return std::nullopt;
    const std::optional<X11Window> window = app.waitForWindowTitled(title);
    if (!window)
        return std::nullopt;
    QRect preview;
    // Until the window has drawn itself, the desktop shows through all of it.
    const bool shown = Desktop::waitUntil([&] {
        preview = colourArea(window->geometry, desktopColour);
        // Accepts a block wider than 100 but under half the window: in a window 900 wide, 101 to
        // 449. This rules out small specks as well as the undrawn window.
        return preview.width() > 100 && preview.width() < window->geometry.width() / 2;
    });
    if (!shown)
        return std::nullopt;
    return Card {*window, preview};
}

void chooseContextMenuEntry(const QPoint& at, int row)
{
    Desktop::click(at, 3);
    Desktop::pause(400);
    // One Down per entry, so row 1 needs a single press and row 3 needs three.
    for (int i = 0; i < row; ++i)
        Desktop::key(QStringLiteral("Down"));
    Desktop::key(QStringLiteral("Return"));
}

}  // namespace HistoryCards
