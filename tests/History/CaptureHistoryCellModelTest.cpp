/*
 * Tests what one history card and the history window do, against a real store in a temporary
 * folder. The fixture records one 64 by 48 capture, and a noting object stands in for the editor,
 * the outputs and the pinning, writing each request into shared lists. Card actions that need the
 * image load it asynchronously, so tests run the event loop until isLoadingImage() is false before
 * they read those lists. The files on disk are real, so removing them exercises the fallbacks.
 */
#include "App/AppPreferences.h"
#include "Platform/UserDefaults.h"
#include "History/CaptureHistoryCellModel.h"
#include "History/CaptureHistoryStore.h"
#include "Utilities/WorkerPools.h"
#include "History/CaptureHistoryWindowModel.h"
#include "Utilities/L10n.h"

#include "Utilities/WaitForTask.h"
#include "support/InertLoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until the condition holds. Loads finish through events, so a plain busy loop
// would never see them end. Each pass waits at most 20 ms, which means a condition that changes
// without an event is noticed too.
void processEventsUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

// Keeps sizes in place of images: 64 by 48 is enough to recognise the fixture's capture.
struct Recorded
{
    QList<QSize> editor, copied, pinned;
    QList<std::pair<QSize, ImageFormat>> saved;
    QList<QDateTime> savedNamedAfter;
    QStringList unpinned, revealed;
    int alerts = 0;
};

// The order of the members matters. The folder and the worker pools are declared before the store
// that uses them, so they are destroyed after it; the same holds for defaults and preferences.
class CaptureHistoryCellModelTest : public ::testing::Test
{
protected:
    CaptureHistoryCellModelTest()
    {
        store.load();
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // Goes through the store's own record path, so the image and its thumbnail are really on
        // disk. 50 and 30 are the limits for count and age in days. A failed record would leave
        // nothing to dereference here.
        item = *waitForTask(store.record(image, CaptureSession {"ABCD0001", CaptureMode::window, {}}, 50, 30));
    }

    // Writes down what each part of the card's actions was asked into `recorded`.
    struct NotingActions final : AnnotationRoute, CaptureHistoryOutputs, CaptureHistoryPinning
    {
        explicit NotingActions(Recorded& noted) : recorded(noted) {}
        void annotate(const QImage& image) override { recorded.editor.append(image.size()); }
        void copyImage(const QImage& image) override { recorded.copied.append(image.size()); }
        void saveImage(const QImage& image, const ImageFormat& format, const QDateTime& captured) override
        {
            recorded.saved.append({image.size(), format});
            recorded.savedNamedAfter.append(captured);
        }
        void revealFile(const QString& path) override { recorded.revealed.append(path); }
        void showMissingImageAlert() override { ++recorded.alerts; }
        void pinHistoryItem(const QImage& image, const QString&) override { recorded.pinned.append(image.size()); }
        void unpinHistoryItem(const QString& id) override { recorded.unpinned.append(id); }
        Recorded& recorded;
    };

    // One object plays all three parts, so the order and number of requests end up in a single
    // Recorded.
    CaptureHistoryActions actions()
    {
        CaptureHistoryActions result;
        result.editor = noting;
        result.outputs = noting;
        // Handed over as a plain pointer, so the fixture's own shared pointer has to keep the
        // object alive while a model uses it.
        result.pins = noting.get();
        return result;
    }

    QTemporaryDir temporary;
    WorkerPools pools;
    CaptureHistoryStore store {temporary.path() + "/History", pools};
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences {*defaults, std::make_shared<InertLoginItem>()};
    CaptureHistoryItem item;
    Recorded recorded;
    std::shared_ptr<NotingActions> noting = std::make_shared<NotingActions>(recorded);
};

}  // namespace

TEST_F(CaptureHistoryCellModelTest, ShowsTitleRevisionAndSizeOfTheItem)
{
    struct Case
    {
        std::optional<QString> mode;
        QString title;
    };
    // Titles depend on the exact text of the mode: lower-case "window" is as unknown as a missing
    // mode, and both fall back to "Screenshot".
    const Case cases[] = {
        {QStringLiteral("Area"), "Area Capture"},          {QStringLiteral("Full Screen"), "Full Screen Capture"},
        {QStringLiteral("Window"), "Window Capture"},      {QStringLiteral("Scrolling"), "Scrolling Capture"},
        {QStringLiteral("window"), "Screenshot"},          {std::nullopt, "Screenshot"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureHistoryCellModel::sourceTitle(c.mode), c.title);

    CaptureHistoryItem sample = item;
    sample.pixelWidth = 2880;
    sample.pixelHeight = 1800;
    EXPECT_EQ(CaptureHistoryCellModel::pixelSizeText(sample), QString::fromUtf8("2880 \u00D7 1800"));
    // The pixel size is part of the revision, so a changed size alone gives a new text.
    EXPECT_EQ(CaptureHistoryCellModel::thumbnailRevision(sample), sample.id + "-2880x1800-false");
    const QString date = CaptureHistoryCellModel::dateText(sample, QLocale(QLocale::English, QLocale::UnitedStates));
    // Only the shape is checked, since the date is that of the test run. The dot before AM or PM
    // accepts whichever space character the locale data uses there.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} \\d{1,2}, \\d{4} \\d{1,2}:\\d{2}.[AP]M$")).match(date).hasMatch())
        << date.toStdString();
}

TEST_F(CaptureHistoryCellModelTest, ImageActionsLoadOnceAndDropRequestsWhileLoading)
{
    CaptureHistoryCellModel model(item, store, preferences, actions());
    model.copy();
    // Loading counts as started as soon as copy returns, before any event is processed. That is
    // what lets the next three requests be refused.
    EXPECT_TRUE(model.isLoadingImage());
    model.copy();
    model.open();
    model.save();
    // Unpin needs no image and runs at once.
    CaptureHistoryItem pinned = item;
    pinned.isPinned = true;
    model.setItem(pinned);
    model.togglePin();
    // Checked before the event loop runs, which proves that the unpin did not wait for the pending
    // load.
    EXPECT_EQ(recorded.unpinned, QStringList {item.id});
    processEventsUntil([&] { return !model.isLoadingImage(); });
    // Exactly one entry: requests made during a load are dropped, not queued for later.
    EXPECT_EQ(recorded.copied, QList<QSize> {QSize(64, 48)});
    EXPECT_TRUE(recorded.editor.isEmpty());
    EXPECT_TRUE(recorded.saved.isEmpty());

    model.annotate();
    processEventsUntil([&] { return !model.isLoadingImage(); });
    // Puts the unpinned item back, so the same toggle now pins, and pinning does need the image.
    model.setItem(item);
    model.togglePin();
    processEventsUntil([&] { return !model.isLoadingImage(); });
    EXPECT_EQ(recorded.editor.size(), 1);
    EXPECT_EQ(recorded.pinned.size(), 1);
}

TEST_F(CaptureHistoryCellModelTest, SaveFollowsTheDefaultFormatAtTheMomentOfTheActionAndNamesTheCapture)
{
    // Captured yesterday, saved today: the proposed name is the capture's.
    CaptureHistoryItem older = item;
    // createdAt counts seconds, so 86400 moves the capture back by one day.
    older.createdAt -= 86400;
    CaptureHistoryCellModel model(older, store, preferences, actions());
    model.save();
    // Without this wait the second save would fall into the running load and be dropped.
    processEventsUntil([&] { return !model.isLoadingImage(); });
    preferences.setDefaultImageFormat(ImageFormatPreference::jpeg);
    model.save();
    processEventsUntil([&] { return !model.isLoadingImage(); });
    ASSERT_EQ(recorded.saved.size(), 2);
    EXPECT_EQ(recorded.saved[0].second, ImageFormat::png());
    // The same model now saves as JPEG at quality 0.9, so the format is not fixed when the model
    // is built.
    EXPECT_EQ(recorded.saved[1].second, ImageFormat::jpeg(0.9));
    EXPECT_EQ(recorded.savedNamedAfter.value(0), CaptureHistoryCellModel::createdDate(older));
    // One day, with a minute to spare on either side for the running time of the test. A name
    // taken from the moment of saving would give about 0 seconds.
    EXPECT_LT(recorded.savedNamedAfter.value(0).secsTo(QDateTime::currentDateTime()), 86400 + 60);
    EXPECT_GT(recorded.savedNamedAfter.value(0).secsTo(QDateTime::currentDateTime()), 86400 - 60);
}

TEST_F(CaptureHistoryCellModelTest, MissingFilesShowTheAlertAndThumbnailOnlyItemsStillWork)
{
    CaptureHistoryCellModel model(item, store, preferences, actions());
    // Removes only the full image; the thumbnail stays and has to serve both reveal and copy.
    QFile::remove(store.storage().root() + "/images/" + item.imageFilename);
    model.revealInFileManager();
    EXPECT_EQ(recorded.revealed, QStringList {store.storage().root() + "/thumbnails/" + item.id + ".jpg"});
    model.copy();
    processEventsUntil([&] { return !model.isLoadingImage(); });
    EXPECT_EQ(recorded.copied.size(), 1);

    QFile::remove(store.storage().root() + "/thumbnails/" + item.id + ".jpg");
    model.copy();
    processEventsUntil([&] { return !model.isLoadingImage(); });
    model.revealInFileManager();
    // One alert comes from the copy and one from the reveal, now that both files are gone.
    EXPECT_EQ(recorded.alerts, 2);
    EXPECT_EQ(recorded.copied.size(), 1);
}

TEST_F(CaptureHistoryCellModelTest, ThumbnailReloadsOnlyWhenTheImagesChange)
{
    CaptureHistoryCellModel model(item, store, preferences, actions());
    QSignalSpy thumbnails(&model, &CaptureHistoryCellModel::thumbnailChanged);
    model.loadThumbnail();
    processEventsUntil([&] { return thumbnails.count() == 1; });
    EXPECT_EQ(model.thumbnail().size(), QSize(64, 48));

    CaptureHistoryItem pinned = item;
    pinned.isPinned = true;
    model.setItem(pinned);
    QCoreApplication::processEvents();
    // Pinning changes the item but not its picture, so the thumbnail already loaded is kept.
    EXPECT_EQ(thumbnails.count(), 1);

    CaptureHistoryItem annotated = pinned;
    // An annotation changes the picture, so this update must bring a second thumbnail without
    // another call to loadThumbnail.
    annotated.isAnnotated = true;
    model.setItem(annotated);
    processEventsUntil([&] { return thumbnails.count() == 2; });
}

TEST_F(CaptureHistoryCellModelTest, WindowModelFollowsTheSettingsAndTheStore)
{
    // Fixes the language, because the expected titles below are English texts.
    L10n::overridePreferredLanguagesForTesting({"en-US"});
    CaptureHistoryWindowModel model(store, preferences);
    QSignalSpy changed(&model, &CaptureHistoryWindowModel::changed);
    EXPECT_EQ(model.pauseTitle(), "Pause History");
    EXPECT_EQ(model.pauseSymbol(), "pause.circle");
    model.togglePause();
    EXPECT_TRUE(defaults->boolForKey("historyPaused"));
    EXPECT_EQ(model.pauseTitle(), "Resume History");
    EXPECT_EQ(model.pauseSymbol(), "play.circle");
    preferences.setHistoryEnabled(false);
    EXPECT_FALSE(model.isPauseEnabled());
    // Disabling history locks the pause control but keeps the paused state, so the title does not
    // change back.
    EXPECT_EQ(model.pauseTitle(), "Resume History");
    // The capture recorded by the fixture is still there to clear, even with history disabled.
    EXPECT_TRUE(model.isClearEnabled());
    model.clearHistory();
    EXPECT_TRUE(model.isEmpty());
    EXPECT_FALSE(model.isClearEnabled());
    // One signal each for the pause, the disabling and the clearing; a double notification would
    // show up here.
    EXPECT_EQ(changed.count(), 3);
}
