#pragma once

#include "support/AppProcess.h"

#include <QJsonArray>
#include <QRect>
#include <QRgb>

#include <optional>

// The real application's Capture History window and its cards, as a person finds and uses them: the desktop is
// painted in one colour, so that a full-screen capture's preview shows as a block of that colour in the window.
namespace HistoryCards {

// Paints the root window in `colour`; fails the test when xsetroot does.
void paintDesktop(QRgb colour);
// The part of `within` on screen showing `colour` (sampled every other pixel).
QRect colourArea(const QRect& within, QRgb colour);
// The items of the history index now.
QJsonArray items(const AppProcess& app);

struct Card
{
    X11Window window;  // the history window
    QRect preview;     // the card's preview on screen
};
// Tray > Capture Full Screen, waits for the history item, then Tray > Open History and waits for the card's
// preview (the desktop's colour) to show in the window titled `title`. Nothing when any step fails.
std::optional<Card> captureAndOpenHistory(AppProcess& app, QRgb desktopColour,
                                          const QString& title = QStringLiteral("Capture History"));
// Right-clicks `at` and takes the context menu's entry `row` (1 for the first) with the keyboard. A card's menu:
// Open, Annotate, Copy, Save, Pin or Unpin, Reveal in File Manager, Delete.
void chooseContextMenuEntry(const QPoint& at, int row);

}  // namespace HistoryCards
