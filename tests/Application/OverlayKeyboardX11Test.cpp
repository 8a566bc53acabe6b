// The capture overlays over another of the application's windows that has the keyboard (the settings, the text
// recognition's result): each
// overlay takes the keys as soon as it shows, whether it was asked for through a shortcut or the tray menu, and
// gives the focus back when it closes. Escape closes the overlay, never the window behind it; Return captures.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/MutterWindowManager.h"
#include "support/TextImages.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace OverlayKeyboardX11 {

using Action = StatusMenuLayout::Action;

const QString settingsTitle = QStringLiteral("Settings");

bool isShown(uint32_t window)
{
    return X11Windows::refreshed(window).viewable;
}

class OverlayKeyboardX11Test : public ::testing::Test
{
protected:
    // Starts the application and opens its window titled `title` through `link`; the window gets the keyboard.
    void startWith(const QString& link, const QString& title, int timeoutMs = 10000)
    {
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        ASSERT_TRUE(app.sendLink(link));
        behind = app.waitForWindowTitled(title, timeoutMs);
        ASSERT_TRUE(behind) << app.log().toStdString();
        ASSERT_TRUE(Desktop::waitUntilFocused(behind->id)) << "the window has the keyboard";
    }
    void startWithSettings() { startWith(QStringLiteral("vellumix://open-settings"), settingsTitle); }
    // The text recognition's result of a page, which has the keyboard once it shows the text.
    void startWithTheTextRecognitionResult()
    {
        const QString page = QDir(app.homePath()).filePath(QStringLiteral("page.png"));
        ASSERT_TRUE(TextImages::render({QStringLiteral("Keys for the overlay")}).save(page));
        startWith(QStringLiteral("vellumix://capture-text?filepath=")
                      + QString::fromLatin1(QUrl::toPercentEncoding(page)),
                  QStringLiteral("OCR Result"), 60000);
        // The window shows the recognised text (not the work under way, after which it comes to the front again).
        ASSERT_TRUE(Desktop::waitUntil([&] {
            return AccessibleWindows::texts(app.pid(), QStringLiteral("OCR Result")).join(QLatin1Char(' ')).contains(
                QStringLiteral("overlay"));
        }, 60000)) << app.log().toStdString();
        ASSERT_TRUE(Desktop::waitUntilFocused(behind->id));
    }

    // The overlay once it shows and has taken the input and the keyboard focus.
    std::optional<X11Window> overlayWithTheKeyboard()
    {
        std::optional<X11Window> overlay;
        const bool shown = Desktop::waitUntil([&] {
            const QList<X11Window> covering = app.windows(X11Windows::coversTheScreen);
            if (!covering.isEmpty())
                overlay = covering.first();
            return overlay.has_value();
        });
        if (!shown || !Desktop::waitUntilInputTaken())
            return std::nullopt;
        // The overlay on the pointer's monitor takes the keys: here there is one monitor, and one overlay.
        const QList<X11Window> covering = app.windows(X11Windows::coversTheScreen);
        if (covering.size() != 1 || !Desktop::waitUntilFocused(covering.first().id))
            return std::nullopt;
        return covering.first();
    }

    // Escape closes the overlay: the window behind it stays, and gets the keyboard back.
    void escapeGivesTheKeyboardBack(const char* overlayName)
    {
        SCOPED_TRACE(overlayName);
        ASSERT_TRUE(overlayWithTheKeyboard()) << "the overlay takes the keyboard\n" << app.log().toStdString();
        ASSERT_TRUE(Desktop::key(QStringLiteral("Escape")));
        ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }))
            << "Escape closes the overlay\n" << app.log().toStdString();
        // Ours are hidden while the overlay's picture is taken, and shown again once it closes.
        EXPECT_TRUE(Desktop::waitUntil([&] { return isShown(behind->id); })) << "the window behind stays open";
        EXPECT_TRUE(Desktop::waitUntilFocused(behind->id)) << "and has the keyboard again";
    }

    // Each overlay the tray menu opens, one after another.
    void eachOverlayFromTheTrayGivesTheKeyboardBack()
    {
        struct Overlay
        {
            const char* name;
            Action row;
        };
        const Overlay overlays[] = {
            {"area", Action::captureArea},
            {"all-in-one", Action::captureAllInOne},
            {"recording area", Action::recordVideo},
            {"scrolling area", Action::captureScrolling},
            {"window pick", Action::captureWindow},
        };
        for (const Overlay& overlay : overlays) {
            ASSERT_TRUE(app.chooseTrayRow(overlay.row)) << overlay.name;
            escapeGivesTheKeyboardBack(overlay.name);
            if (HasFatalFailure())
                return;
        }
    }

    AppProcess app;
    std::optional<X11Window> behind;  // the window that had the keyboard before the overlays
};

TEST_F(OverlayKeyboardX11Test, TheAreaShortcutsOverlayTakesEscapeAndReturnFromTheSettings)
{
    startWithSettings();
    ASSERT_TRUE(Desktop::key(QStringLiteral("shift+Print")));
    escapeGivesTheKeyboardBack("area, by its shortcut");

    // Return captures the area dragged out, and the settings stay open behind the capture.
    ASSERT_TRUE(Desktop::key(QStringLiteral("shift+Print")));
    ASSERT_TRUE(overlayWithTheKeyboard()) << app.log().toStdString();
    ASSERT_TRUE(Desktop::drag({300, 300}, {700, 600}));
    ASSERT_TRUE(Desktop::key(QStringLiteral("Return")));
    EXPECT_TRUE(Desktop::waitUntil([&] {
        const QList<QImage> images = app.historyImages();
        return images.size() == 1 && images.first().size() == QSize(400, 300);
    }, 15000)) << "the area is captured\n" << app.log().toStdString();
    EXPECT_TRUE(isShown(behind->id));
    EXPECT_TRUE(Desktop::waitUntilFocused(behind->id));
}

TEST_F(OverlayKeyboardX11Test, TheAreaShortcutsOverlayTakesEscapeFromTheTextRecognitionResult)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheTextRecognitionResult());
    ASSERT_TRUE(Desktop::key(QStringLiteral("shift+Print")));
    escapeGivesTheKeyboardBack("area, by its shortcut");
}

// Two of our windows open, the later one in front with the keyboard: the overlay gives the keyboard back to that one,
// not to whichever of ours is shown again last.
TEST_F(OverlayKeyboardX11Test, TheAreaOverlayGivesTheKeyboardBackToTheSettingsInFrontOfTheTextRecognitionResult)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheTextRecognitionResult());
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings")));
    behind = app.waitForWindowTitled(settingsTitle);
    ASSERT_TRUE(behind) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntilFocused(behind->id)) << "the settings have the keyboard";
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Desktop::key(QStringLiteral("shift+Print")));
        escapeGivesTheKeyboardBack("area, by its shortcut");
        if (HasFatalFailure())
            return;
    }
    // A full-screen capture takes no keys: our windows step aside for its picture and come back as they stood.
    ASSERT_TRUE(Desktop::key(QStringLiteral("Print")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.historyImages().size() == 1; }, 15000)) << app.log().toStdString();
    EXPECT_TRUE(Desktop::waitUntil([&] { return isShown(behind->id); }));
    EXPECT_TRUE(Desktop::waitUntilFocused(behind->id)) << app.log().toStdString();
}

TEST_F(OverlayKeyboardX11Test, EachOverlayFromTheTrayTakesTheKeyboardFromTheSettings)
{
    startWithSettings();
    eachOverlayFromTheTrayGivesTheKeyboardBack();
}

// A window manager may hand the keyboard to a window of ours while an overlay is up (mutter does after the tray menu
// closes, in its own time): a key pressed before the overlay takes the keyboard back still goes to the overlay, and
// the settings have the keyboard once the overlay closes.
TEST_F(OverlayKeyboardX11Test, AKeyPressedAsTheWindowManagerHandsTheSettingsTheKeyboardGoesToTheOverlay)
{
    startWithSettings();
    struct Overlay
    {
        const char* name;
        const char* link;
    };
    // Overlays over the live screen: the settings stay on it.
    for (const Overlay& overlay : {Overlay{"recording area", "vellumix://record-screen"},
                                   Overlay{"window pick", "vellumix://capture-window"}}) {
        SCOPED_TRACE(overlay.name);
        ASSERT_TRUE(app.sendLink(QString::fromLatin1(overlay.link)));
        ASSERT_TRUE(overlayWithTheKeyboard()) << app.log().toStdString();
        ASSERT_TRUE(Desktop::escapeRightAfterFocusMovesTo(behind->id));
        ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }))
            << "Escape closes the overlay\n" << app.log().toStdString();
        EXPECT_TRUE(Desktop::waitUntilFocused(behind->id)) << "the settings have the keyboard";
    }
}

// Another program's window takes the keyboard while an overlay is up (it opened just then): Escape still closes the
// overlay, and the keyboard goes back to the settings, which had it before the overlay, not left with that window.
TEST_F(OverlayKeyboardX11Test, AnOverlayGivesTheKeyboardBackToTheSettingsAfterAnotherWindowTookIt)
{
    startWithSettings();
    X11PatternWindow::Options options;
    options.geometry = QRect(60, 60, 240, 160);
    options.title = QStringLiteral("Opened meanwhile");
    struct Overlay
    {
        const char* name;
        const char* link;
    };
    for (const Overlay& overlay : {Overlay{"recording area", "vellumix://record-screen"},
                                   Overlay{"area", "vellumix://capture-area"}}) {
        SCOPED_TRACE(overlay.name);
        ASSERT_TRUE(app.sendLink(QString::fromLatin1(overlay.link)));
        ASSERT_TRUE(overlayWithTheKeyboard()) << app.log().toStdString();
        X11PatternWindow other(options);
        ASSERT_TRUE(Desktop::focus(other.id())) << "the other window has the keyboard";
        ASSERT_TRUE(Desktop::key(QStringLiteral("Escape")));
        ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }))
            << "Escape closes the overlay\n" << app.log().toStdString();
        EXPECT_TRUE(Desktop::waitUntilFocused(behind->id)) << "the settings have the keyboard\n" << app.log().toStdString();
    }
}

// Last: mutter replaces the session's window manager for good.
TEST_F(OverlayKeyboardX11Test, EachOverlayTakesTheKeyboardFromTheSettingsUnderMutter)
{
    MutterWindowManager mutter;
    ASSERT_TRUE(mutter.start()) << "mutter manages the session's windows";
    startWithSettings();
    ASSERT_TRUE(Desktop::key(QStringLiteral("shift+Print")));
    escapeGivesTheKeyboardBack("area, by its shortcut");
    eachOverlayFromTheTrayGivesTheKeyboardBack();
}

}  // namespace OverlayKeyboardX11
