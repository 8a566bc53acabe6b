// Unsaved annotations when the editor's window closes or the application ends, as a person meets them: the
// window manager's close and tray Quit ask "Save changes before closing?" (Cancel keeps everything as it was,
// Don't Save leaves the capture and the history as they were), and the session ending (SIGTERM) keeps the
// annotated picture as the history's newest item unasked and ends the process within its bound.
#include "support/AppProcess.h"
#include "support/ClipboardImage.h"
#include "support/EditorWindows.h"
#include "support/QuickAccessWindows.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace EditorUnsavedWorkX11 {

using Action = StatusMenuLayout::Action;
using namespace EditorWindows;

const QString question = QStringLiteral("Save changes before closing?");

// A red rectangle drawn with the rectangle tool across the picture's middle, as the screen shows it.
void drawRectangle(const X11Window& editor)
{
    const QRect picture = paperOnScreen(Desktop::screenshot(), editor.geometry);
    ASSERT_FALSE(picture.isEmpty());
    Desktop::click(picture.bottomRight() - QPoint(10, 10));  // the canvas takes the keyboard; a click draws nothing
    Desktop::key(QStringLiteral("r"));
    Desktop::drag(picture.center() - QPoint(150, 80), picture.center() + QPoint(150, 80));
    ASSERT_TRUE(Desktop::waitUntil([&] { return screenShowsRed(picture, 600); })) << "the rectangle shows";
}

enum class Answer { save, dontSave, cancel };

// Answers the question with the keyboard: Return takes the default Save, Escape is Cancel, and Tab moves from
// Save to Don't Save.
void answer(const X11Window& shown, Answer choice)
{
    Desktop::xdotool({"windowactivate", "--sync", QString::number(shown.id)});
    switch (choice) {
    case Answer::save: Desktop::key(QStringLiteral("Return")); break;
    case Answer::cancel: Desktop::key(QStringLiteral("Escape")); break;
    case Answer::dontSave:
        Desktop::key(QStringLiteral("Tab"));
        Desktop::key(QStringLiteral("space"));
        break;
    }
    EXPECT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(shown.id).viewable; })) << "the question goes";
}

bool busNameOwned()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("app.vellumix.Vellumix")).value();
}

int redPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            red += reddish(image.pixel(x, y)) ? 1 : 0;
    }
    return red;
}

// Tray > Capture Full Screen, then the Annotate button of its thumbnail (it shows under the pointer); the editor.
std::optional<X11Window> annotateNewCapture(AppProcess& app)
{
    if (!app.chooseTrayRow(Action::captureFullScreen))
        return std::nullopt;
    std::optional<X11Window> thumbnail;
    if (!Desktop::waitUntil([&] {
            const QList<X11Window> shown = app.windows(QuickAccessWindows::isThumbnail);
            if (!shown.isEmpty())
                thumbnail = shown.first();
            return thumbnail.has_value();
        }))
        return std::nullopt;
    std::optional<X11Window> editor;
    Desktop::waitUntil([&] {
        const QRect frame = X11Windows::refreshed(thumbnail->id).geometry;
        Desktop::xdotool({"mousemove", QString::number(frame.center().x()), QString::number(frame.center().y())});
        Desktop::click(QPoint(frame.left() + 22, frame.bottom() - 22));
        const QList<X11Window> editors = app.waitForWindows(
            [](const QList<X11Window>& windows) { return std::any_of(windows.begin(), windows.end(), isEditor); }, 1000);
        const auto found = std::find_if(editors.begin(), editors.end(), isEditor);
        if (found != editors.end())
            editor = *found;
        return editor.has_value();
    }, 20000);
    return editor;
}

// Closing through the window manager (Alt+F4, its WM_DELETE_WINDOW) with a drawing on a new capture: the question
// comes; Cancel keeps the drawing; Don't Save closes and leaves the capture's history item as it was.
TEST(EditorUnsavedWorkX11Test, TheWindowManagersCloseAsksAndDontSaveLeavesTheCaptureAsItWas)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const std::optional<X11Window> editor = annotateNewCapture(app);
    ASSERT_TRUE(editor) << "Annotate opens the editor\n" << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.historyImages().size() == 1 && !app.historyImages().first().isNull(); }))
        << "the capture is in the history";
    const QImage captured = app.historyImages().first();
    // A red rectangle in the middle of the capture shown in the editor.
    const QRect area = X11Windows::refreshed(editor->id).geometry;
    Desktop::click(area.center());
    Desktop::key(QStringLiteral("r"));
    Desktop::drag(area.center() - QPoint(120, 80), area.center() + QPoint(120, 80));
    ASSERT_TRUE(Desktop::waitUntil([&] { return screenShowsRed(area, 400); })) << "the rectangle shows";

    const auto closeThroughTheWindowManager = [&] {
        Desktop::xdotool({"windowactivate", "--sync", QString::number(editor->id)});
        Desktop::key(QStringLiteral("alt+F4"));
        return app.waitForWindowTitled(question);
    };
    std::optional<X11Window> asked = closeThroughTheWindowManager();
    ASSERT_TRUE(asked) << "the close asks first\n" << app.log().toStdString();
    answer(*asked, Answer::cancel);
    EXPECT_TRUE(X11Windows::refreshed(editor->id).viewable) << "Cancel keeps the editor";
    EXPECT_TRUE(screenShowsRed(area, 400)) << "and the drawing";

    asked = closeThroughTheWindowManager();
    ASSERT_TRUE(asked) << app.log().toStdString();
    answer(*asked, Answer::dontSave);
    EXPECT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(editor->id).viewable; })) << "Don't Save closes";
    EXPECT_TRUE(app.isRunning());
    const QList<QImage> history = app.historyImages();
    ASSERT_EQ(history.size(), 1) << "no item was added";
    EXPECT_EQ(history.first(), captured) << "the capture's item is as it was";
}

TEST(EditorUnsavedWorkX11Test, TrayQuitAsksAndCancelKeepsTheApplicationRunning)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const std::optional<X11Window> editor = openInEditor(app, plainPicture(QSize(800, 500)));
    ASSERT_TRUE(editor) << app.log().toStdString();
    drawRectangle(*editor);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(app.chooseTrayRow(Action::quit));
    std::optional<X11Window> asked = app.waitForWindowTitled(question);
    ASSERT_TRUE(asked) << "tray Quit asks about the unsaved annotations\n" << app.log().toStdString();
    answer(*asked, Answer::cancel);
    // Cancel: the application, its tray icon and bus name, and the editor with its rectangle stay.
    EXPECT_TRUE(app.isRunning());
    EXPECT_TRUE(app.ownsInstanceName());
    EXPECT_TRUE(app.trayIcon());
    EXPECT_TRUE(X11Windows::refreshed(editor->id).viewable);
    EXPECT_TRUE(screenShowsRed(X11Windows::refreshed(editor->id).geometry, 600));

    // Quit again, Don't Save: the process ends and gives up its bus name; nothing went to the history.
    ASSERT_TRUE(app.chooseTrayRow(Action::quit));
    asked = app.waitForWindowTitled(question);
    ASSERT_TRUE(asked) << app.log().toStdString();
    answer(*asked, Answer::dontSave);
    ASSERT_TRUE(app.waitForExit()) << "Don't Save lets the quit go on\n" << app.log().toStdString();
    EXPECT_FALSE(app.crashed());
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(Desktop::waitUntil([] { return !busNameOwned(); }));
    EXPECT_TRUE(app.historyImages().isEmpty());
}

TEST(EditorUnsavedWorkX11Test, TrayQuitWithAnUnchangedEditorEndsAtOnce)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(openInEditor(app, plainPicture(QSize(800, 500)))) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::quit));
    ASSERT_TRUE(app.waitForExit()) << "nothing to ask: the first Quit ends it\n" << app.log().toStdString();
    EXPECT_EQ(app.exitCode(), 0);
}

TEST(EditorUnsavedWorkX11Test, TheSessionEndingKeepsTheAnnotatedPictureAsTheNewestHistoryItem)
{
    const auto home = std::make_shared<QTemporaryDir>();
    {
        AppProcess app(home);
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        const std::optional<X11Window> editor = openInEditor(app, plainPicture(QSize(800, 500)));
        ASSERT_TRUE(editor) << app.log().toStdString();
        drawRectangle(*editor);
        if (HasFatalFailure())
            return;

        // As logging out does; the session manager waits a few seconds at most.
        ::kill(pid_t(app.pid()), SIGTERM);
        ASSERT_TRUE(app.waitForExit(5000)) << "the process ends within the bound\n" << app.log().toStdString();
        EXPECT_FALSE(app.crashed());
        const QList<QImage> history = app.historyImages();
        ASSERT_FALSE(history.isEmpty()) << app.log().toStdString();
        const QImage kept = history.last();
        EXPECT_EQ(kept.size(), QSize(800, 500));
        EXPECT_GT(redPixels(kept), 600) << "the newest history item is the annotated picture";
        QFile index(QDir(app.dataDir()).filePath(QStringLiteral("History/index.json")));
        ASSERT_TRUE(index.open(QIODevice::ReadOnly));
        const QJsonArray items = QJsonDocument::fromJson(index.readAll()).object().value(QStringLiteral("items")).toArray();
        ASSERT_FALSE(items.isEmpty());
        EXPECT_TRUE(items.first().toObject().value(QStringLiteral("isAnnotated")).toBool())
            << "it is stored as annotated, as the history shows it";
    }
    // The next launch offers it again as a thumbnail.
    AppProcess next(home);
    ASSERT_TRUE(next.start()) << next.log().toStdString();
    EXPECT_TRUE(Desktop::waitUntil([&] { return !next.windows(QuickAccessWindows::isThumbnail).isEmpty(); }))
        << next.log().toStdString();
}

// What Save As wrote or Copy put on the clipboard is not lost by closing: the close asks nothing then, and asks
// again once the person draws on after it.
TEST(EditorUnsavedWorkX11Test, ClosingRightAfterSaveAsOrCopyAsksNothing)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const auto closeAsks = [&](const X11Window& editor) {
        Desktop::xdotool({"windowactivate", "--sync", QString::number(editor.id)});
        Desktop::key(QStringLiteral("alt+F4"));
        bool asked = false;
        Desktop::waitUntil([&] {
            asked = !app.windows([](const X11Window& w) { return w.title == question; }).isEmpty();
            return asked || !X11Windows::refreshed(editor.id).viewable;
        });
        return asked;
    };

    // Save As, then the close.
    std::optional<X11Window> editor = openInEditor(app, plainPicture(QSize(800, 500)));
    ASSERT_TRUE(editor) << app.log().toStdString();
    drawRectangle(*editor);
    if (HasFatalFailure())
        return;
    Desktop::key(QStringLiteral("ctrl+shift+s"));
    const std::optional<X11Window> panel = app.waitForWindowTitled(QStringLiteral("Save As"));
    ASSERT_TRUE(panel) << "the save panel opens\n" << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntilFocused(panel->id));
    Desktop::key(QStringLiteral("Return"));  // the proposed name, in the proposed folder
    ASSERT_TRUE(Desktop::waitUntil([&] { return !QDir(app.picturesDir()).entryList(QDir::Files).isEmpty(); }))
        << "saved";
    ASSERT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(panel->id).viewable; }));
    EXPECT_FALSE(closeAsks(*editor)) << "nothing was left unsaved";
    EXPECT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(editor->id).viewable; })) << "the editor closes";

    // Copy, then more drawing: the close asks; Copy again, and it does not.
    editor = openInEditor(app, plainPicture(QSize(800, 500)));
    ASSERT_TRUE(editor) << app.log().toStdString();
    drawRectangle(*editor);
    if (HasFatalFailure())
        return;
    Desktop::key(QStringLiteral("ctrl+c"));
    QImage copied;
    ASSERT_TRUE(Desktop::waitUntil([&] { return !(copied = ClipboardImage::read()).isNull(); })) << "copied";
    const QRect picture = paperOnScreen(Desktop::screenshot(), editor->geometry);
    Desktop::key(QStringLiteral("a"));  // the arrow: a drawing after the copy
    Desktop::drag(picture.topLeft() + QPoint(20, 20), picture.topLeft() + QPoint(120, 90));
    ASSERT_TRUE(closeAsks(*editor)) << "the arrow drawn after the copy is unsaved";
    const std::optional<X11Window> asked = app.waitForWindowTitled(question);
    ASSERT_TRUE(asked);
    answer(*asked, Answer::cancel);
    Desktop::xdotool({"windowactivate", "--sync", QString::number(editor->id)});
    Desktop::key(QStringLiteral("ctrl+c"));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QImage now = ClipboardImage::read();
        return !now.isNull() && now != copied;
    })) << "copied with the arrow";
    EXPECT_FALSE(closeAsks(*editor)) << "nothing was left unsaved";
    EXPECT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(editor->id).viewable; })) << "the editor closes";
}

}  // namespace EditorUnsavedWorkX11
