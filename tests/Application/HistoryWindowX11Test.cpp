// The Capture History window's cards, the Quick Access thumbnails reopened at launch and the annotation editor
// they open, as a person reaches them from the tray.
#include "support/AppProcess.h"
#include "support/QuickAccessWindows.h"
#include "support/ProcessRunner.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <gtest/gtest.h>

namespace HistoryWindowX11 {

using QuickAccessWindows::isThumbnail;

using Action = StatusMenuLayout::Action;

const QString historyTitle = QStringLiteral("Capture History");
const QString editorTitle = QStringLiteral("Annotate Screenshot");
// The desktop is painted in this colour, so that the capture's preview can be found in the history window.
const QRgb desktopColour = qRgb(255, 0, 255);
const QRgb backdropColour = qRgb(255, 255, 0);

QJsonObject readIndex(const AppProcess& app, const QString& folder)
{
    QFile file(QDir(app.dataDir()).filePath(folder + QStringLiteral("/index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonArray historyItems(const AppProcess& app)
{
    return readIndex(app, QStringLiteral("History")).value(QStringLiteral("items")).toArray();
}

QStringList pinIDs(const AppProcess& app, const QString& list)
{
    QStringList ids;
    for (const QJsonValue& pin : readIndex(app, QStringLiteral("Pins")).value(list).toArray())
        ids << pin.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

// Pins: the application's managed windows other than its thumbnails, history and editor (asked while no dialog
// is open).
bool isPin(const X11Window& window)
{
    return !window.overrideRedirect && !isThumbnail(window) && window.title != historyTitle
        && window.title != editorTitle;
}

bool showsEditor(const AppProcess& app)
{
    return !app.windows([](const X11Window& w) { return w.title == editorTitle; }).isEmpty();
}

// The part of `within` showing `colour` (sampled every other pixel).
QRect colourArea(const QRect& within, QRgb colour)
{
    const QImage screen = Desktop::screenshot();
    QRect found;
    for (int y = within.top(); y <= within.bottom(); y += 2) {
        for (int x = within.left(); x <= within.right(); x += 2) {
            const QRgb pixel = screen.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(colour)) < 24 && qAbs(qGreen(pixel) - qGreen(colour)) < 24
                && qAbs(qBlue(pixel) - qBlue(colour)) < 24)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

void paintDesktop()
{
    ASSERT_EQ(ProcessRunner::run(QStringLiteral("xsetroot"), {"-solid", QColor(desktopColour).name()}).exitCode, 0);
}

// The middle of the card's row of buttons: the lowest dark marks below the preview, at its left edge.
int actionRowY(const QRect& preview)
{
    const QImage screen = Desktop::screenshot();
    int bottom = -1;
    int top = -1;
    for (int y = preview.bottom() + 120; y > preview.bottom() + 4; --y) {
        bool dark = false;
        for (int x = preview.left(); x < preview.left() + 24; ++x)
            dark = dark || qGray(screen.pixel(x, y)) < 110;
        if (dark && bottom < 0)
            bottom = y;
        if (dark)
            top = y;
        else if (bottom >= 0)
            break;
    }
    return bottom < 0 ? -1 : (top + bottom) / 2;
}

// Right-clicks `at` and takes the context menu's entry `row` (1 for the first) with the keyboard.
void chooseContextMenuEntry(const AppProcess& app, const QPoint& at, int row)
{
    Desktop::click(at, 3);
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return !app.windows([](const X11Window& w) { return w.overrideRedirect && w.parentIsRoot; }).isEmpty();
    })) << "the context menu opens";
    for (int i = 0; i < row; ++i)
        Desktop::key(QStringLiteral("Down"));
    Desktop::key(QStringLiteral("Return"));
}

void closeEditor(const AppProcess& app)
{
    Desktop::key(QStringLiteral("alt+F4"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !showsEditor(app); })) << "the editor closes";
}

TEST(HistoryWindowX11Test, CardsPinUnpinAndOpenTheEditorWhoseBackgroundChoosesAnImageFile)
{
    ASSERT_NO_FATAL_FAILURE(paintDesktop());
    AppProcess app;
    const QString backdrop = QDir(app.picturesDir()).filePath(QStringLiteral("backdrop.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(backdropColour);
    ASSERT_TRUE(picture.save(backdrop));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::captureFullScreen));
    ASSERT_TRUE(Desktop::waitUntil([&] { return historyItems(app).size() == 1; })) << "the capture is in the history";
    const QString itemID = historyItems(app).first().toObject().value(QStringLiteral("id")).toString();

    ASSERT_TRUE(app.chooseTrayRow(Action::openHistory));
    const std::optional<X11Window> history = app.waitForWindowTitled(historyTitle);
    ASSERT_TRUE(history) << "the history window opens";
    QRect preview;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        // Until the window has drawn itself, the desktop shows through all of it.
        preview = colourArea(history->geometry, desktopColour);
        return preview.width() > 100 && preview.width() < history->geometry.width() / 2;
    })) << "the card shows the capture";
    const int buttonsY = actionRowY(preview);
    ASSERT_GT(buttonsY, preview.bottom());
    // The card's buttons, 24 pixels wide and 4 apart, start at the preview's left edge: Open, Copy, Save, Pin.
    const auto button = [&](int index) { return QPoint(preview.left() + 12 + index * 28, buttonsY); };

    // Pin: a pin window shows the item, and the history marks it pinned.
    Desktop::click(button(3));
    EXPECT_TRUE(Desktop::waitUntil([&] { return app.windows(isPin).size() == 1; })) << "a pin window opens";
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return historyItems(app).first().toObject().value(QStringLiteral("isPinned")).toBool()
            && pinIDs(app, QStringLiteral("pins")) == QStringList {itemID};
    })) << "the pin is stored under the item's id and the item is pinned";
    // The pin floats above the history window: moved aside, as a person would, to reach the card again.
    const QList<X11Window> pins = app.windows(isPin);
    ASSERT_EQ(pins.size(), 1);
    const QPoint grip = pins.first().geometry.center();
    Desktop::drag(grip, grip + QPoint(preview.right() + 40 - pins.first().geometry.left(), 0));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QList<X11Window> moved = app.windows(isPin);
        return !moved.isEmpty() && moved.first().geometry.left() > preview.right();
    })) << "the pin moves off the card";

    // Unpin, from the card's menu: the pin closes and is forgotten, not kept as recently closed.
    chooseContextMenuEntry(app, preview.center(), 5);
    EXPECT_TRUE(Desktop::waitUntil([&] { return app.windows(isPin).isEmpty(); })) << "the pin window closes";
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return !historyItems(app).first().toObject().value(QStringLiteral("isPinned")).toBool()
            && pinIDs(app, QStringLiteral("pins")).isEmpty();
    })) << "the item is no longer pinned";
    EXPECT_TRUE(pinIDs(app, QStringLiteral("recentlyClosed")).isEmpty());

    // Open, Annotate and a double click on the preview each open the editor.
    Desktop::click(button(0));
    EXPECT_TRUE(app.waitForWindowTitled(editorTitle)) << "Open opens the editor";
    closeEditor(app);
    chooseContextMenuEntry(app, preview.center(), 2);
    EXPECT_TRUE(app.waitForWindowTitled(editorTitle)) << "Annotate opens the editor";
    closeEditor(app);
    Desktop::doubleClick(preview.center());
    const std::optional<X11Window> editor = app.waitForWindowTitled(editorTitle);
    ASSERT_TRUE(editor) << "a double click on the preview opens the editor";
    ASSERT_TRUE(Desktop::waitUntilFocused(editor->id)) << "the editor takes the keyboard";
    // Background, the second button of the sidebar's rail, then its "Choose Image…" card (where the session's style
    // and fonts put them).
    const QRect sidebar(editor->geometry.topLeft(), QSize(320, 500));
    const QImage firstPane = Desktop::screenshot().copy(sidebar);
    Desktop::click(editor->geometry.topLeft() + QPoint(22, 97));
    ASSERT_TRUE(Desktop::waitUntilChanged(sidebar, firstPane)) << "the Background pane shows";
    Desktop::click(editor->geometry.topLeft() + QPoint(76, 381));
    ASSERT_TRUE(app.waitForWindowTitled(QStringLiteral("Open"))) << "Choose Image… asks for a file";
    Desktop::type(backdrop);
    Desktop::key(QStringLiteral("Return"));
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return app.windows([](const X11Window& w) { return w.title == QStringLiteral("Open"); }).isEmpty();
    })) << "the dialog closes";
    EXPECT_TRUE(Desktop::waitUntil([&] { return colourArea(editor->geometry, backdropColour).width() > 10; }))
        << "the chosen picture shows in the editor";

    // Done: the annotated image is the application's, the history item stays as it was.
    Desktop::key(QStringLiteral("ctrl+Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !showsEditor(app); })) << "Done closes the editor";
    Desktop::pause(1500);  // a while in which a history write, were one made, would land
    ASSERT_EQ(historyItems(app).size(), 1);
    EXPECT_FALSE(historyItems(app).first().toObject().value(QStringLiteral("isAnnotated")).toBool());
}

TEST(HistoryWindowX11Test, AnnotatingAThumbnailReopenedAtLaunchLeavesTheHistoryAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(paintDesktop());
    auto home = std::make_shared<QTemporaryDir>();
    {
        AppProcess app(home);
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        ASSERT_TRUE(app.chooseTrayRow(Action::captureFullScreen));
        ASSERT_TRUE(Desktop::waitUntil([&] {
            const QJsonArray items = historyItems(app);
            return items.size() == 1 && items.first().toObject().value(QStringLiteral("isQuickAccess")).toBool();
        })) << "the capture is in the history with its thumbnail";
        ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();
    }

    AppProcess app(home);
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QList<X11Window> shown = app.waitForWindows([](const QList<X11Window>& windows) {
        return std::any_of(windows.begin(), windows.end(), isThumbnail);
    });
    const auto thumbnail = std::find_if(shown.begin(), shown.end(), isThumbnail);
    ASSERT_NE(thumbnail, shown.end()) << "the thumbnail is back";
    const QRect frame = thumbnail->geometry;
    const QJsonObject before = historyItems(app).first().toObject();

    // Annotate, the thumbnail's bottom left button: draw a line and press Done.
    ASSERT_TRUE(Desktop::hover(frame)) << "the buttons fade in under the pointer";
    Desktop::click(QPoint(frame.left() + 22, frame.bottom() - 22));
    const std::optional<X11Window> editor = app.waitForWindowTitled(editorTitle);
    ASSERT_TRUE(editor) << "the editor opens on the capture";
    const QPoint middle = editor->geometry.center();
    Desktop::drag(middle, middle + QPoint(200, 80));
    Desktop::key(QStringLiteral("ctrl+Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !showsEditor(app); })) << "Done closes the editor";

    Desktop::pause(1500);  // a while in which a history write, were one made, would land
    const QJsonArray after = historyItems(app);
    ASSERT_EQ(after.size(), 1) << "no new history item";
    EXPECT_EQ(after.first().toObject().value(QStringLiteral("id")), before.value(QStringLiteral("id")));
    EXPECT_FALSE(after.first().toObject().value(QStringLiteral("isAnnotated")).toBool());
    EXPECT_TRUE(app.windows(isThumbnail).isEmpty()) << "no new thumbnail for the annotated image";
}

}  // namespace HistoryWindowX11
