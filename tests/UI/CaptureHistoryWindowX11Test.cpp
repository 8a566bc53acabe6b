/*
 * Exercises the capture history window on a real X display with a real store in a temporary
 * folder. Tests record generated images, open the window through its controller, look up the card
 * for an item and click it as a user would. Effects are then read from where they land: the store,
 * the files, the clipboard, the session bus, or the lists filled by the fake editor and pins. The
 * window and its images update asynchronously, so most checks first wait with the event loop
 * running. The base fixture's controller has no actions; the derived fixture builds a second one
 * that does.
 */
#include "App/AppPreferences.h"
#include "Platform/PlatformBackend.h"
#include "Platform/UserDefaults.h"
#include "History/CaptureHistoryCellModel.h"
#include "History/CaptureHistoryStore.h"
#include "Storage/BackgroundImageEncoder.h"
#include "Utilities/WorkerPools.h"
#include "UI/History/CaptureHistoryCell.h"
#include "UI/History/CaptureHistoryGridView.h"
#include "UI/History/CaptureHistoryStandardOutputs.h"
#include "UI/History/CaptureHistoryWindow.h"
#include "UI/History/CaptureHistoryWindowController.h"
#include "UI/History/HistoryPreviewView.h"
#include "support/InertLoginItem.h"
#include "support/PaintedOnScreen.h"
#include "support/RecordingAlerts.h"
#include "Utilities/L10n.h"

#include "Utilities/WaitForTask.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// A stand-in file manager on the session bus that records what it was asked to show.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public slots:
    // Appends instead of replacing, so a repeated request would show up as extra entries in the
    // list. The second argument is ignored.
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

namespace {

// Runs the event loop until the condition holds or the time is up, and returns whether it held. A
// timeout does not fail the test by itself; callers that drop the result rely on a later check.
bool waitFor(const std::function<bool()>& done, int milliseconds = 15000)
{
    return QTest::qWaitFor(done, milliseconds);
}

// Reads the clipboard through a separate process, which proves that the data really leaves this
// application. Returns empty bytes if xclip cannot start or has nothing to print.
QByteArray clipboardPng()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
    QElapsedTimer clock;
    clock.start();
    // This process owns the clipboard and must answer xclip's request from its own event loop.
    // Simply blocking until xclip finished would leave both waiting for each other, so short waits
    // alternate with event processing, for 15 seconds at most.
    while (xclip.state() != QProcess::NotRunning && clock.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        xclip.waitForFinished(10);
    }
    return xclip.readAllStandardOutput();
}

// White vertical lines at x = 0, 8, 16 and so on break up the plain colour, so a comparison of
// pixels also notices a picture that was shifted or scaled.
QImage pattern(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    for (int x = 0; x < width; x += 8)
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, qRgb(255, 255, 255));
    return image;
}

class CaptureHistoryWindowX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare visible texts, so the language is fixed whatever the machine's locale
        // is.
        L10n::overridePreferredLanguagesForTesting({"en-US"});
        store.load();
        actions.outputs = std::make_shared<CaptureHistoryStandardOutputs>(
            alerts, BackgroundImageWriter(pools.fileWriting()), BackgroundImageEncoder(pools.userInitiated()));
        // The editor writes into the fixture's list by reference, so tests can read what it
        // received without reaching into the actions.
        actions.editor = std::make_shared<NotingEditor>(editorImages);
        actions.pins = &pins;
    }

    // Keeps the images it was asked to annotate.
    struct NotingEditor final : AnnotationRoute
    {
        explicit NotingEditor(QList<QImage>& noted) : images(noted) {}
        void annotate(const QImage& image) override { images.append(image); }
        QList<QImage>& images;
    };

    // Notes the pins and sets the items' pinned flags as the pin presenter does.
    struct NotingPins final : CaptureHistoryPinning
    {
        explicit NotingPins(CaptureHistoryWindowX11Test& test) : t(test) {}
        void pinHistoryItem(const QImage& image, const QString& id) override
        {
            t.pinnedImages.append(image);
            t.store.setPinned(id, true);
        }
        void unpinHistoryItem(const QString& id) override
        {
            t.unpinned.append(id);
            t.store.setPinned(id, false);
        }
        CaptureHistoryWindowX11Test& t;
    };

    // Blocks until the store has finished recording and returns the new item. A fresh identifier
    // is made for each call, so each one becomes an item of its own. The result is dereferenced
    // unchecked, so recording must succeed.
    CaptureHistoryItem record(const QImage& image, CaptureMode mode)
    {
        return *waitForTask(store.record(image, CaptureSession {CaptureSession::makeIdentifier(), mode, {}}, 50, 30));
    }

    CaptureHistoryWindow* openWindow()
    {
        controller.showWindow();
        CaptureHistoryWindow* window = controller.window();
        // EXPECT is used because ASSERT needs a function returning void; on a timeout the window
        // is returned all the same.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 15000));
        return window;
    }

    // The grid creates cards as it lays itself out, so the card may not exist right after
    // recording. Returns null if it has not appeared within the time limit, which callers check
    // before using it.
    CaptureHistoryCell* cardFor(CaptureHistoryWindow* window, const QString& id)
    {
        CaptureHistoryCell* cell = nullptr;
        waitFor([&] { return (cell = window->grid()->cellForItem(id)) != nullptr; });
        return cell;
    }

    // Events are processed once before looking at the flag, so that work queued by a click gets
    // the chance to start. Without this the card could look idle before it had begun.
    void waitUntilIdle(CaptureHistoryCell* cell)
    {
        QCoreApplication::processEvents();
        waitFor([&] { return !cell->model()->isLoadingImage(); });
    }

    // Members are built in this order and destroyed in reverse. The folder and pools must come
    // before the store, the defaults before the preferences, and the controller last, since it
    // refers to the others.
    QTemporaryDir temporary;
    WorkerPools pools;
    CaptureHistoryStore store {temporary.path() + "/History", pools};
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences {*defaults, std::make_shared<InertLoginItem>()};
    RecordingAlerts alerts;
    NotingPins pins {*this};
    CaptureHistoryActions actions;
    QList<QImage> editorImages;
    QList<QImage> pinnedImages;
    QStringList unpinned;
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    // The empty braces stand for the actions, which SetUp has not filled yet at this point.
    CaptureHistoryWindowController controller {store, preferences, *defaults, {}, *platform};
};

// The controller is built before SetUp fills the actions; tests that use actions build their own.
class CaptureHistoryWindowActionsX11Test : public CaptureHistoryWindowX11Test
{
protected:
    void SetUp() override
    {
        // The base must run first, because it fills the actions that are passed to the controller
        // next.
        CaptureHistoryWindowX11Test::SetUp();
        actionController = std::make_unique<CaptureHistoryWindowController>(store, preferences, *defaults, actions,
                                                                            *platform);
    }
    // Destroys the controller while the store, preferences and platform it refers to are still
    // there.
    void TearDown() override { actionController.reset(); }

    CaptureHistoryWindow* openActionWindow()
    {
        actionController->showWindow();
        CaptureHistoryWindow* window = actionController->window();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 15000));
        return window;
    }

    std::unique_ptr<CaptureHistoryWindowController> actionController;
};

}  // namespace

TEST_F(CaptureHistoryWindowX11Test, EmptyHistoryShowsThePlaceholderAndNewCapturesAppearNewestFirst)
{
    CaptureHistoryWindow* window = openWindow();
    EXPECT_EQ(window->windowTitle(), "Capture History");
    EXPECT_EQ(window->size(), QSize(920, 680));
    EXPECT_TRUE(window->isShowingPlaceholder());
    EXPECT_FALSE(window->clearAction()->isEnabled());
    EXPECT_TRUE(window->pauseAction()->isEnabled());

    // Both images are recorded while the window is open, so the window has to follow the store
    // without being reopened.
    const CaptureHistoryItem area = record(pattern(800, 600, qRgb(200, 40, 40)), CaptureMode::area);
    const CaptureHistoryItem full = record(pattern(1920, 1080, qRgb(40, 160, 40)), CaptureMode::fullscreen);
    EXPECT_FALSE(window->isShowingPlaceholder());
    EXPECT_TRUE(window->clearAction()->isEnabled());
    CaptureHistoryCell* newest = cardFor(window, full.id);
    CaptureHistoryCell* older = cardFor(window, area.id);
    ASSERT_TRUE(newest && older);
    // The newest card takes the first place inside a 20-pixel margin; the older one follows to its
    // right in the same row.
    EXPECT_EQ(newest->pos(), QPoint(20, 20));
    EXPECT_EQ(older->y(), newest->y());
    EXPECT_GT(older->x(), newest->x());
    EXPECT_TRUE(waitFor([&] { return !newest->preview()->image().isNull(); }));
    // The stored 440 x 247 thumbnail, decoded at the size the card shows it.
    const QSize previewBox = newest->preview()->size() * newest->preview()->devicePixelRatioF();
    // The thumbnail's height follows from 440 × 1080 / 1920 = 247.5 with the fraction dropped. The
    // preview box is multiplied by the device pixel ratio because the image is measured in
    // physical pixels.
    EXPECT_TRUE(waitFor([&] { return newest->preview()->image().size() == QSize(440, 247).scaled(previewBox, Qt::KeepAspectRatio); }))
        << newest->preview()->image().width() << "x" << newest->preview()->image().height();
    const QList<QLabel*> labels = newest->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) { return label->text() == "Full Screen Capture"; }));
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text() == QString::fromUtf8("1920 \u00D7 1080"); }));
}

TEST_F(CaptureHistoryWindowX11Test, OneWindowAtATimeWhoseFrameSurvivesReopening)
{
    CaptureHistoryWindow* window = openWindow();
    // A second request must reuse the open window. The count over the top-level widgets also
    // catches a duplicate that the controller does not know of.
    controller.showWindow();
    EXPECT_EQ(controller.window(), window);
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) { return qobject_cast<CaptureHistoryWindow*>(w) && w->isVisible(); }),
              1);

    window->resize(700, 400);
    // The window does not shrink below 720 × 520, so the request for 700 × 400 ends at the minimum
    // in both directions.
    EXPECT_EQ(window->size(), QSize(720, 520));
    window->resize(1000, 700);
    window->move(60, 70);
    waitFor([&] { return window->size() == QSize(1000, 700); });
    window->close();
    // The controller lets go of the window some time after close() returns. Reopening before that
    // could hand back the old window instead of one that restores its saved size.
    EXPECT_TRUE(waitFor([&] { return controller.window() == nullptr; }));

    CaptureHistoryWindow* reopened = openWindow();
    EXPECT_EQ(reopened->size(), QSize(1000, 700));
}

TEST_F(CaptureHistoryWindowX11Test, PauseFollowsTheSettingsAndClearAsksFirst)
{
    record(pattern(200, 100, qRgb(10, 10, 200)), CaptureMode::window);
    CaptureHistoryWindow* window = openWindow();
    window->pauseAction()->trigger();
    EXPECT_TRUE(defaults->boolForKey("historyPaused"));
    EXPECT_EQ(window->pauseAction()->text(), "Resume History");
    EXPECT_EQ(window->pauseAction()->property("symbolName").toString(), "play.circle");
    // With history turned off altogether there is nothing to pause, so the action is disabled
    // although the paused flag is still set.
    preferences.setHistoryEnabled(false);
    EXPECT_FALSE(window->pauseAction()->isEnabled());

    // Cancelling changes nothing.
    window->clearAction()->trigger();
    // The confirmation does not block: trigger() returns while the dialog is open as a child of
    // the window, so the test can find and operate it.
    auto* dialog = window->findChild<QMessageBox*>("clearHistoryConfirmation");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), "Clear Capture History?");
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The cancelled dialog has to be gone before the next one opens, or the lookup by name below
    // could return the old one.
    EXPECT_TRUE(waitFor([&] { return window->findChild<QMessageBox*>("clearHistoryConfirmation") == nullptr; }));
    EXPECT_EQ(store.index().items.size(), 1);

    window->clearAction()->trigger();
    dialog = window->findChild<QMessageBox*>("clearHistoryConfirmation");
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>("clearHistoryButton"), Qt::LeftButton);
    EXPECT_TRUE(store.index().items.isEmpty());
    EXPECT_TRUE(window->isShowingPlaceholder());
}

TEST_F(CaptureHistoryWindowActionsX11Test, EveryActionWorksOnARealItem)
{
    const QImage image = pattern(320, 200, qRgb(30, 90, 150));
    const CaptureHistoryItem item = record(image, CaptureMode::area);
    CaptureHistoryWindow* window = openActionWindow();
    CaptureHistoryCell* cell = cardFor(window, item.id);
    ASSERT_NE(cell, nullptr);
    // The buttons are addressed by position: 0 opens, 1 copies and 3 pins or unpins. A new button
    // in between would shift these numbers.
    const QList<QToolButton*> buttons = cell->imageButtons();
    ASSERT_EQ(buttons.size(), 4);

    // Copy: another program reads the same pixels back from the clipboard.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    waitUntilIdle(cell);
    ASSERT_TRUE(waitFor([] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasFormat("image/png");
    }));
    // The decoded PNG may use another pixel format than the source, so it is converted before the
    // two are compared.
    const QImage copied = QImage::fromData(clipboardPng(), "PNG").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied, image);

    // Open: a double click on the preview hands the full image to the editor, like the Open button.
    QTest::mouseDClick(cell->preview(), Qt::LeftButton);
    // The first request must finish before the second click; the two images expected below are one
    // from each way of opening.
    waitUntilIdle(cell);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    waitUntilIdle(cell);
    ASSERT_EQ(editorImages.size(), 2);
    EXPECT_EQ(editorImages[0].convertToFormat(QImage::Format_RGB32), image);

    // Pin, then Unpin through the same button.
    QTest::mouseClick(buttons[3], Qt::LeftButton);
    waitUntilIdle(cell);
    ASSERT_EQ(pinnedImages.size(), 1);
    EXPECT_TRUE(store.item(item.id)->isPinned);
    EXPECT_EQ(buttons[3]->toolTip(), "Unpin");
    QTest::mouseClick(buttons[3], Qt::LeftButton);
    // Unpinning needs only the item's id and no image, so its effect is checked at once without
    // waiting for a load.
    EXPECT_EQ(unpinned, QStringList {item.id});
    EXPECT_FALSE(store.item(item.id)->isPinned);

    // Reveal: the file manager on the session bus is asked to show the full image.
    FakeFileManager fileManager;
    // The fake gets a bus connection of its own, so the request really travels over the session
    // bus between two connections.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-file-manager");
    // The object is exported before the service name is claimed, so nobody can find the name and
    // meet a missing object.
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &fileManager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));
    QMenu* menu = cell->makeActionMenu(cell);
    // The entry is found by position, and the check of its text guards against a changed menu
    // order.
    QAction* reveal = menu->actions().at(5);
    EXPECT_EQ(reveal->text(), "Reveal in File Manager");
    reveal->trigger();
    EXPECT_TRUE(waitFor([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, QStringList {QUrl::fromLocalFile(store.storage().root() + "/images/" + item.imageFilename).toString()});
    // The well-known name is given up here so that the fake does not keep answering for it once
    // this step is over.
    bus.unregisterService("org.freedesktop.FileManager1");
    QDBusConnection::disconnectFromBus("fake-file-manager");

    // Delete from the context menu: no question, files and card gone.
    QAction* remove = menu->actions().last();
    EXPECT_EQ(remove->text(), "Delete");
    remove->trigger();
    // The item and its files are gone as soon as the action returns; only the window catches up
    // later, which is why the placeholder is waited for.
    EXPECT_FALSE(store.item(item.id).has_value());
    EXPECT_FALSE(QFile::exists(store.storage().root() + "/images/" + item.imageFilename));
    EXPECT_FALSE(QFile::exists(store.storage().root() + "/thumbnails/" + item.id + ".jpg"));
    EXPECT_TRUE(waitFor([&] { return window->isShowingPlaceholder(); }));
    EXPECT_TRUE(alerts.warnings.isEmpty()) << alerts.warnings.join('\n').toStdString();
}

TEST_F(CaptureHistoryWindowActionsX11Test, UnreadableImagesEndInOneWarning)
{
    const CaptureHistoryItem item = record(pattern(50, 50, qRgb(1, 2, 3)), CaptureMode::area);
    // Both files go while the item stays in the index, so the card appears but has nothing to
    // load.
    QFile::remove(store.storage().root() + "/images/" + item.imageFilename);
    QFile::remove(store.storage().root() + "/thumbnails/" + item.id + ".jpg");
    CaptureHistoryWindow* window = openActionWindow();
    CaptureHistoryCell* cell = cardFor(window, item.id);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->imageButtons()[1], Qt::LeftButton);
    waitUntilIdle(cell);
    // The whole list is compared. The card's failed preview must stay silent, and only the copy
    // that the user asked for may warn.
    EXPECT_EQ(alerts.warnings, QStringList {"Image Open Failed: Failed to load screenshot image"});
    EXPECT_TRUE(cell->preview()->image().isNull());
}

TEST_F(CaptureHistoryWindowActionsX11Test, ScrollingAThousandItemsKeepsOnlyVisibleCards)
{
    CaptureHistoryIndex index;
    // Each item needs a file of its own to be listed; an empty thumbnail is enough here.
    QDir().mkpath(temporary.path() + "/Big/thumbnails");
    for (int i = 0; i < 1000; ++i) {
        // Padding to four digits gives names from ITEM-0000 to ITEM-0999.
        const QString id = QStringLiteral("ITEM-%1").arg(i, 4, 10, QLatin1Char('0'));
        // The time value falls by one with each item, so ITEM-0000 is the newest and ITEM-0999
        // belongs at the very end of the list.
        index.items.append(CaptureHistoryItem {id, {}, 800000000.0 - i, id + ".png", 1440, 900, QStringLiteral("Area"), false, false, false});
        QFile thumbnail(temporary.path() + "/Big/thumbnails/" + id + ".jpg");
        // Opening for writing is enough to create the empty file.
        ASSERT_TRUE(thumbnail.open(QIODevice::WriteOnly));
    }
    QFile file(temporary.path() + "/Big/index.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(index.encode());
    file.close();
    CaptureHistoryStore big(temporary.path() + "/Big", pools);
    big.load();
    // Declared after the store it refers to, so it is destroyed first.
    CaptureHistoryWindowController bigController(big, preferences, *defaults, actions, *platform);
    bigController.showWindow();
    CaptureHistoryWindow* window = bigController.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 15000));
    const int firstScreenful = window->grid()->visibleCells().size();
    EXPECT_GT(firstScreenful, 0);
    // The bound is loose on purpose of window size: it need only be far below 1000 to show that
    // cards are made for the visible part and not for the whole list.
    EXPECT_LT(firstScreenful, 40);
    window->grid()->verticalScrollBar()->setValue(window->grid()->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const QList<CaptureHistoryCell*> last = window->grid()->visibleCells();
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(last.last()->model()->item().id, "ITEM-0999");
    EXPECT_LT(last.size(), 40);
    // Cards scrolled away are gone from sight at once, before the event loop gets round to deleting them.
    for (CaptureHistoryCell* card : window->grid()->viewport()->findChildren<CaptureHistoryCell*>(Qt::FindDirectChildrenOnly)) {
        // Cards that scrolled away may still exist as children waiting for deletion, so only a
        // visible one has to be in the current list.
        if (card->isVisible()) {
            EXPECT_TRUE(last.contains(card)) << card->model()->item().id.toStdString();
        }
    }
}

TEST_F(CaptureHistoryWindowActionsX11Test, LooksRightInBothLanguages)
{
    const CaptureHistoryItem annotated = record(pattern(1280, 800, qRgb(70, 110, 180)), CaptureMode::window);
    record(pattern(1280, 800, qRgb(70, 110, 180)), CaptureMode::area);
    // Recording again under the first item's capture identifier updates that item instead of
    // adding one. Five recordings therefore leave four cards, the number waited for below.
    waitForTask(store.record(pattern(1280, 700, qRgb(180, 90, 60)), CaptureSession {*annotated.captureID, CaptureMode::window, {}}, 50, 30));
    const CaptureHistoryItem pinned = record(pattern(900, 1400, qRgb(90, 160, 90)), CaptureMode::scrolling);
    store.setPinned(pinned.id, true);
    record(pattern(2560, 1440, qRgb(150, 150, 170)), CaptureMode::fullscreen);
    const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR");
    for (const QString& language : {QStringLiteral("en-US"), QStringLiteral("zh-Hans")}) {
        // The language is switched before the window is built, and each pass closes its window, so
        // the texts are created anew in the right language.
        L10n::overridePreferredLanguagesForTesting({language});
        CaptureHistoryWindow* window = openActionWindow();
        waitFor([&] {
            const QList<CaptureHistoryCell*> cells = window->grid()->visibleCells();
            return cells.size() == 4 && std::all_of(cells.begin(), cells.end(), [](CaptureHistoryCell* c) { return !c->preview()->image().isNull(); });
        });
        // Thumbnails arrive decoded at the size the cards show them (again after the window settled on its
        // size): painting never scales them.
        for (CaptureHistoryCell* cell : window->grid()->visibleCells()) {
            const QSize box = cell->preview()->size() * cell->preview()->devicePixelRatioF();
            // An image fits when scaling it to the box would not change its size. In a 200 × 100
            // box a 100 × 100 image passes, while a 50 × 50 one would grow to 100 × 100 and fails.
            const auto fits = [&] {
                const QSize shown = cell->preview()->image().size();
                return shown == shown.scaled(box, Qt::KeepAspectRatio);
            };
            EXPECT_TRUE(waitFor(fits)) << cell->model()->item().id.toStdString();
        }
        const QString expectedTitle = language == "en-US" ? QStringLiteral("Capture History") : QString::fromUtf8("截图历史");
        EXPECT_EQ(window->windowTitle(), expectedTitle);
        // Pictures for looking at are taken only when the folder is set. They are of the whole
        // screen, so the window has to be really painted there first.
        if (!folder.isEmpty()) {
            EXPECT_TRUE(waitUntilPaintedOnScreen(*window));
            QProcess::execute("import", {"-window", "root", folder + "/history-" + language + ".png"});
        }
        window->close();
        // The controller must have released this window before the next pass asks for one.
        waitFor([&] { return actionController->window() == nullptr; });
    }
    // The language override outlives the test, so it is put back for those that run after it.
    L10n::overridePreferredLanguagesForTesting({"en-US"});
}

#include "CaptureHistoryWindowX11Test.moc"
