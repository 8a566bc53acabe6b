/*
 * Drives the editor's session store, model, layout and scene controller with fakes for the player,
 * the trimming handles, the window and the exporter. A session goes from the store to
 * controller.sync, which shows it in a model and loads its movie; edits change that model, and
 * convert hands its state to the exporter. The fakes keep the callbacks they are given, so a test
 * decides when a movie ends, handles move or an export finishes. Waiting work runs while settle or
 * settleUntil turns the event loop. An edit that ends leaves the store empty and the controller
 * without a model.
 */
#include "App/VideoEditor/VideoEditorLayout.h"
#include "App/VideoEditor/VideoEditorModel.h"
#include "App/VideoEditor/VideoEditorSceneController.h"
#include "App/VideoEditor/VideoEditorSessionStore.h"
#include "App/VideoEditor/VideoEditorTrimming.h"
#include "App/VideoEditor/VideoEditorWindowing.h"
#include "App/VideoEditor/VideoExportError.h"
#include "App/VideoEditor/VideoExporting.h"
#include "App/VideoEditor/VideoSizeField.h"
#include "Capture/Recording/RecordingError.h"
#include "Platform/MediaError.h"
#include "support/RecordingAlerts.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A player that has loaded its movie as soon as it is asked to, and records what it was told.
struct FakeMoviePlayer : MoviePlayer
{
    // The one state behind the calls: processEvents hands it out, so a test that changes it
    // changes what the controller sees next.
    State state;
    QStringList loads;
    std::vector<double> seeks;
    std::function<void()> wakeUp;
    // When false, load leaves the state empty, as for a movie that cannot be read.
    bool loadsMovies = true;

    void setWakeUp(std::function<void()> callback) override { wakeUp = std::move(callback); }
    void load(const QString& path) override
    {
        loads << path;
        // Starts afresh, so nothing of the last movie's position, pause or end remains. The new
        // state is complete before wakeUp runs, since the callback may lead straight to
        // processEvents. The 10 seconds match testSource.
        state = {};
        if (loadsMovies) {
            state.loaded = true;
            state.duration = 10;
        }
        if (wakeUp)
            wakeUp();
    }
    void unload() override { state = {}; }
    void setPaused(bool paused) override { state.paused = paused; }
    // A seek clears ended; otherwise a movie that had played out would still count as ended after
    // going back to its start.
    void seek(double seconds) override { seeks.push_back(seconds); state.position = seconds; state.ended = false; }
    State processEvents() override { return state; }
    bool renderFrame(QImage&) override { return false; }
    // The movie plays out (from the player's thread in the real one).
    void reachEnd()
    {
        // The state is set before the wake-up, which carries no news itself and only prompts a
        // look at the state. A callback must have been set by now, as calling an empty one throws.
        state.position = state.duration;
        state.ended = true;
        wakeUp();
    }
};

struct FakeTrimming : VideoEditorTrimming
{
    int opened = 0;
    double start = -1, end = -1;
    // Both callbacks stay here after the handles are put away, so a test can also send a move that
    // comes too late. Nothing is answered until the test calls one of them.
    std::function<void(Choice)> moved;
    std::function<void(std::optional<Choice>)> done;
    void beginTrimming(double s, double e, double, std::function<void(Choice)> move,
                       std::function<void(std::optional<Choice>)> finish) override
    {
        ++opened;
        start = s;
        end = e;
        moved = std::move(move);
        done = std::move(finish);
    }
};

struct FakeWindow : VideoEditorWindowing
{
    int configured = 0;
    QSizeF contentSize{0, 0};
    QString title;
    int closes = 0;
    // Must be set before performClose; the fixture does so in its constructor.
    VideoEditorSceneController* controller = nullptr;
    void configure(const QSizeF& content, const QSizeF&, const QString& t) override
    {
        ++configured;
        contentSize = content;
        title = t;
    }
    // As the real window: asks, then closes.
    void performClose() override
    {
        // Counted before asking, so a close that the controller then refuses would show up too.
        ++closes;
        if (controller->windowShouldClose())
            controller->windowWillClose();
    }
};

// Exports that finish when the test says so, and then keep their movie as the keep check says.
struct FakeExporter : VideoExporting
{
    // One export under way, shared by the coroutine and the test, so the entry stays readable
    // after the export has ended.
    struct Pending
    {
        VideoEditSource source;
        VideoEditState state;
        std::shared_ptr<MovieConversionControl> control;
        // Ends the export with a movie, or with no value and a reason. It writes into the locals
        // of the suspended exportMovie, so it may be called only while that export still waits for
        // it.
        std::function<void(std::optional<VideoEditResult>, QString)> finish;
        bool waitsForKeepCheck = false;
    };
    std::vector<std::shared_ptr<Pending>> pending;

    // Adds itself to pending and waits until finish has been called. Without a result it throws
    // the given reason as a RecordingError; with one it asks the keep check, and throws a
    // cancellation if the answer is no. The arguments come by value because the coroutine goes on
    // after the call that started it has returned.
    QCoro::Task<VideoEditResult> exportMovie(VideoEditSource source, VideoEditState state,
                                             std::shared_ptr<MovieConversionControl> control, KeepCheck keep) override
    {
        auto entry = std::make_shared<Pending>();
        entry->source = source;
        entry->state = state;
        entry->control = control;
        std::optional<VideoEditResult> result;
        QString failure;
        bool finished = false;
        entry->finish = [&](std::optional<VideoEditResult> r, QString f) {
            result = std::move(r);
            failure = std::move(f);
            finished = true;
        };
        pending.push_back(entry);
        // Sleeping gives the event loop back between looks; a plain loop would block the very
        // thread on which the test calls finish.
        while (!finished)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!result)
            throw RecordingError::recordingFailed(failure);
        if (keep) {
            // Up only while the answer is outstanding, which lasts as long as a question is on
            // screen. The closing test reads it to know that the movie is written but not yet
            // kept.
            entry->waitsForKeepCheck = true;
            QCoro::Task<bool> checking = keep();
            const bool kept = co_await std::move(checking);
            entry->waitsForKeepCheck = false;
            if (!kept)
                throw RecordingError::recordingFailed(QString::fromLatin1(VideoExportError::cancelled));
        }
        co_return *result;
    }
};

VideoEditSource testSource(const QString& path, QSizeF size = {1920, 1080}, bool audio = true)
{
    VideoEditSource source;
    source.originalPath = path;
    source.duration = 10;
    source.hasAudio = audio;
    source.sourceSize = size;
    return source;
}

// Runs the event loop for at least the given time, and at least once. It suits checks that
// something does not happen, where there is no condition to wait for.
void settle(int ms = 5)
{
    QElapsedTimer timer;
    timer.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    while (timer.elapsed() < ms);
}

// Returns as soon as the condition holds and gives up after ms, so a slow machine gets its time
// and a quick one loses none. The condition is asked once more at the end, so the result is how it
// stands on return.
template <typename Condition>
bool settleUntil(Condition condition, int ms = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return condition();
}

// The controller takes the store, exporter and alerts in its constructor, so these are declared
// before it and destroyed after it. Handles and window are not attached here: each test attaches
// what it needs, in the order it wants to check.
class VideoEditorSceneControllerTest : public ::testing::Test
{
protected:
    VideoEditorSceneControllerTest()
    {
        window.controller = &controller;
    }

    // Puts a session in the store and returns it, ready for controller.sync. A vector passed in
    // collects the finished recordings; it must live as long as the session can complete, because
    // the callback keeps its address.
    std::optional<VideoEditorSession> presented(const QString& path, std::vector<RecordingResult>* completions = nullptr)
    {
        store.present(testSource(path), [completions](const RecordingResult& result) {
            if (completions)
                completions->push_back(result);
        });
        return store.currentSession();
    }

    VideoEditorSessionStore store;
    FakeExporter exporter;
    RecordingAlerts alerts;
    // Not owned: the factory below hands the player over and keeps only this address, which is
    // null until the factory has run. It is declared before the controller so that it is
    // initialised before the factory can write to it.
    FakeMoviePlayer* player = nullptr;
    VideoEditorSceneController controller {store, exporter, alerts, [this] {
        auto made = std::make_unique<FakeMoviePlayer>();
        player = made.get();
        return made;
    }};
    FakeTrimming trimming;
    FakeWindow window;
};

}  // namespace

TEST(VideoEditorSessionStore, ANewerSessionReplacesTheOlderOneUnreported)
{
    VideoEditorSessionStore store;
    QStringList completed;
    int sessionChanges = 0, idChanges = 0;
    QObject::connect(&store, &VideoEditorSessionStore::currentSessionChanged, [&] { ++sessionChanges; });
    QObject::connect(&store, &VideoEditorSessionStore::presentationRequestIDChanged, [&] { ++idChanges; });
    const QUuid first = store.present(testSource("a.mov"), [&](const RecordingResult& r) { completed << "a:" + r.filePath; });
    // Presenting b drops a without calling its completion, so finishing reports b alone. Each call
    // changes the session and the request id once, hence two signals of each kind.
    const QUuid second = store.present(testSource("b.mov"), [&](const RecordingResult& r) { completed << "b:" + r.filePath; });
    EXPECT_NE(first, second);
    EXPECT_EQ(store.presentationRequestID(), second);
    EXPECT_EQ(sessionChanges, 2);
    EXPECT_EQ(idChanges, 2);
    RecordingResult edited;
    edited.filePath = "b Edited.mov";
    store.finishCurrentSession(edited);
    EXPECT_EQ(completed, (QStringList {"b:b Edited.mov"}));
    EXPECT_FALSE(store.currentSession().has_value());
    // Finished or cancelled already: nothing more happens, and the request id stays.
    store.finishCurrentSession(edited);
    EXPECT_EQ(completed.size(), 1);
    EXPECT_EQ(store.presentationRequestID(), second);
}

TEST(VideoEditorModel, TextsShowTheClampedRangeAndTheOutputSize)
{
    VideoEditSource source = testSource("a.mov");
    // The duration limits both ends of the range: -1 to 70 is shown as 0 to 65.4.
    source.duration = 65.4;
    VideoEditorModel model(source);
    EXPECT_EQ(model.selectionRangeText(), "00:00.0 - 01:05.4");
    EXPECT_EQ(model.editState().quality, 0.62);
    EXPECT_EQ(model.editState().customSize, (QSizeF {1920, 1080}));
    EXPECT_EQ(model.dimensionsSummaryText(), "1920 x 1080 (Original)");
    VideoEditState state = model.editState();
    state.selectedTimeRange = MediaTimeRange::fromSeconds(-1, 70);
    model.setEditState(state);
    EXPECT_EQ(model.selectionRangeText(), "00:00.0 - 01:05.4");
    // These braces take a start and a length, unlike fromSeconds, which takes two ends. A length
    // of -5 counts as 0, so both ends read 20 seconds.
    state.selectedTimeRange = {MediaTime::fromSeconds(20), MediaTime::fromSeconds(-5)};
    model.setEditState(state);
    EXPECT_EQ(model.selectionRangeText(), "00:20.0 - 00:20.0");
    EXPECT_EQ(model.selectionDurationText(), "00:00.0");
    // The Duration is what the Range shows between its ends, whatever frames they fall on.
    const struct { double start, end; const char* range; const char* duration; } ranges[] = {
        {61 / 30.0, 10.0, "00:02.0 - 00:10.0", "00:08.0"},
        {2.0, 301 / 30.0, "00:02.0 - 00:10.0", "00:08.0"},
        {0.0, 65.4, "00:00.0 - 01:05.4", "01:05.4"},
        {59.99, 70, "00:59.9 - 01:05.4", "00:05.5"},
    };
    // The length is the difference of the cut tenths, not the cut difference. From 61 / 30, about
    // 2.033, to 10 the true length of 7.967 would read 7.9, but 10.0 - 2.0 gives 8.0. From 59.99
    // to the clamped 65.4 it is 65.4 - 59.9, so 5.5 rather than 5.4.
    for (const auto& range : ranges) {
        state.selectedTimeRange = MediaTimeRange::fromSeconds(range.start, range.end);
        model.setEditState(state);
        EXPECT_EQ(model.selectionRangeText(), range.range) << range.start;
        EXPECT_EQ(model.selectionDurationText(), range.duration) << range.start;
    }
    state.dimensionPreset = VideoDimensionPreset::p720;
    model.setEditState(state);
    EXPECT_EQ(model.dimensionsSummaryText(), "720 x 404 (720p)");
    EXPECT_EQ(model.widthText(), "720");
    EXPECT_EQ(model.heightText(), "404");
    // Flags notify only on a change; the state on every assignment.
    int flagChanges = 0, stateChanges = 0;
    QObject::connect(&model, &VideoEditorModel::isExportingChanged, [&] { ++flagChanges; });
    QObject::connect(&model, &VideoEditorModel::editStateChanged, [&] { ++stateChanges; });
    model.setExporting(true);
    model.setExporting(true);
    // Even an equal state signals, so a caller that wants no signal has to compare before it
    // assigns.
    model.setEditState(model.editState());
    EXPECT_EQ(flagChanges, 1);
    EXPECT_EQ(stateChanges, 1);
}

TEST(VideoEditorLayout, PreviewAndWindowFollowTheRecordingsShape)
{
    struct Case { QSizeF size; double preview; double content; };
    // The preview's height stays between 620 and 760: 1600 x 400 and 640 x 1 land on the lower
    // limit, 1024 x 768 and the taller shapes on the upper, and 1920 x 1080 falls between. The
    // content is 300 higher than the preview in each row, and without a size it is 620 + 300 =
    // 920.
    const Case cases[] = {
        {{1920, 1080}, 629.5, 929.5}, {{1600, 400}, 620, 920}, {{1080, 1920}, 760, 1060},
        {{1024, 768}, 760, 1060},     {{100, 1000}, 760, 1060}, {{640, 1}, 620, 920},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(VideoEditorLayout::previewHeight(c.size), c.preview, 0.01) << c.size.width() << "x" << c.size.height();
        EXPECT_NEAR(VideoEditorLayout::contentHeight(&c.size), c.content, 0.01) << c.size.width() << "x" << c.size.height();
    }
    EXPECT_EQ(VideoEditorLayout::contentHeight(nullptr), 920);
}

TEST_F(VideoEditorSceneControllerTest, ShowingASessionLoadsItAndOpensTheTrimmingHandlesByThemselves)
{
    controller.attachWindow(&window);
    controller.sync(presented("/movies/a.mov"));
    ASSERT_NE(controller.model(), nullptr);
    EXPECT_EQ(player->loads, (QStringList {"/movies/a.mov"}));
    EXPECT_EQ(window.title, "Video Editor");
    EXPECT_NEAR(window.contentSize.height(), 929.5, 0.01);
    // The handles come once there is something to show them on, in whichever order.
    EXPECT_EQ(trimming.opened, 0);
    // The movie has loaded during sync already, so the view was the last thing missing. The next
    // test attaches the view first and expects the same.
    controller.attachTrimmingView(&trimming);
    ASSERT_TRUE(settleUntil([&] { return trimming.opened == 1; }));
    EXPECT_TRUE(controller.isShowingTrimUI());
    EXPECT_FALSE(controller.model()->canTrim());
    // The same session again changes nothing.
    VideoEditorModel* model = controller.model();
    // Syncing the session already shown must not build a new model, or the edits made so far would
    // be lost.
    controller.sync(store.currentSession());
    EXPECT_EQ(controller.model(), model);
    EXPECT_EQ(player->loads.size(), 1);

    // OK without moving anything keeps the whole movie; the preview goes to the start.
    trimming.done(VideoEditorTrimming::Choice {});
    EXPECT_EQ(model->editState().selectedTimeRange, MediaTimeRange::fromSeconds(0, 10));
    // Drops the used callback, so that the next call can only reach the one handed over by the
    // second beginTrimming.
    trimming.done = nullptr;
    controller.beginTrimming();
    ASSERT_EQ(trimming.opened, 2);
    trimming.done(VideoEditorTrimming::Choice {2.5, 7.25});
    // The range keeps 7.25 exactly; only the text cuts it to 7.2.
    EXPECT_EQ(model->selectionRangeText(), "00:02.5 - 00:07.2");
    EXPECT_EQ(player->seeks.back(), 2.5);
    // Cancel leaves the range.
    controller.beginTrimming();
    trimming.done(std::nullopt);
    EXPECT_EQ(model->editState().selectedTimeRange, MediaTimeRange::fromSeconds(2.5, 7.25));
    EXPECT_TRUE(model->canTrim());
}

// The range, its length and the size estimate follow the handles while they move, before OK; OK keeps where they
// are, Cancel puts back the range from before.
TEST_F(VideoEditorSceneControllerTest, TheRangeFollowsTheHandlesAsTheyMove)
{
    controller.attachTrimmingView(&trimming);
    controller.sync(presented("/movies/a.mov"));
    ASSERT_TRUE(settleUntil([&] { return trimming.opened == 1; }));
    VideoEditorModel& model = *controller.model();
    int changes = 0;
    QObject::connect(&model, &VideoEditorModel::editStateChanged, [&] { ++changes; });
    const qint64 wholeEstimate = model.editState().estimatedFileSizeBytes(model.source());

    // One frame at 30 a second is 0.033 seconds: too little for the text to show, yet the range
    // itself has to carry it.
    trimming.moved(VideoEditorTrimming::Choice {1.0 / 30, 10.0});
    EXPECT_EQ(model.selectionRangeText(), "00:00.0 - 00:10.0");
    EXPECT_EQ(model.editState().selectedTimeRange, MediaTimeRange::fromSeconds(1.0 / 30, 10));
    trimming.moved(VideoEditorTrimming::Choice {2.5, 10.0});
    trimming.moved(VideoEditorTrimming::Choice {2.5, 7.25});
    EXPECT_EQ(model.selectionRangeText(), "00:02.5 - 00:07.2");
    EXPECT_EQ(model.editState().selectedTimeRange.duration, MediaTime::fromSeconds(4.75));
    EXPECT_LT(model.editState().estimatedFileSizeBytes(model.source()), wholeEstimate);
    EXPECT_EQ(changes, 3);
    // OK where the handles rest keeps that range without a further change.
    trimming.done(VideoEditorTrimming::Choice {2.5, 7.25});
    EXPECT_EQ(model.selectionRangeText(), "00:02.5 - 00:07.2");
    // The model signals on every assignment, so the unchanged count means the controller assigns
    // nothing when the range is already the chosen one.
    EXPECT_EQ(changes, 3);

    // Moved again, then Cancel: the range from before the handles came out.
    controller.beginTrimming();
    ASSERT_EQ(trimming.opened, 2);
    // The move overwrites the range in the model, so the one from before beginTrimming has to be
    // remembered elsewhere for Cancel to bring it back.
    trimming.moved(VideoEditorTrimming::Choice {0.0, 3.0});
    EXPECT_EQ(model.selectionRangeText(), "00:00.0 - 00:03.0");
    trimming.done(std::nullopt);
    EXPECT_EQ(model.selectionRangeText(), "00:02.5 - 00:07.2");
    EXPECT_EQ(model.editState().selectedTimeRange, MediaTimeRange::fromSeconds(2.5, 7.25));
    // Once the handles are put away, a late move changes nothing.
    trimming.moved(VideoEditorTrimming::Choice {4.0, 5.0});
    EXPECT_EQ(model.editState().selectedTimeRange, MediaTimeRange::fromSeconds(2.5, 7.25));
}

TEST_F(VideoEditorSceneControllerTest, AMovieThatNeverLoadsGetsNoHandlesAfterItsChecks)
{
    controller.attachTrimmingView(&trimming);
    controller.sync(presented("/movies/a.mov"));
    ASSERT_TRUE(settleUntil([&] { return trimming.opened == 1; }));
    // Takes effect at the next load and relies on the controller keeping its player: a newly made
    // fake would load its movie and the handles would open.
    player->loadsMovies = false;
    controller.sync(presented("/movies/broken.mov"));
    // Waits out all the automatic checks and 300 ms more, so that an opening at the last check
    // would still be counted.
    settle(VideoEditorSceneController::automaticTrimChecks * VideoEditorSceneController::automaticTrimIntervalMs + 300);
    // The first session's handles opened; the broken movie's never did.
    EXPECT_EQ(trimming.opened, 1);
    EXPECT_FALSE(controller.model()->canTrim());
}

TEST_F(VideoEditorSceneControllerTest, PlayingToTheEndRestsAtTheKeptPartsStart)
{
    controller.sync(presented("/movies/a.mov"));
    settle();
    VideoEditState state = controller.model()->editState();
    state.selectedTimeRange = MediaTimeRange::fromSeconds(3, 8);
    controller.model()->setEditState(state);
    // The player stands at 0, outside the kept 3 to 8, so playing has to begin with a seek to 3.
    controller.togglePlayback();
    EXPECT_EQ(player->seeks.back(), 3);
    EXPECT_TRUE(controller.model()->isPlaying());
    // Ends at 10, the end of the whole movie and past the kept part. The controller hears of it
    // only through wakeUp and the state it then reads, hence the wait.
    player->reachEnd();
    ASSERT_TRUE(settleUntil([&] { return !controller.model()->isPlaying(); }));
    EXPECT_TRUE(player->state.paused);
    EXPECT_EQ(player->seeks.back(), 3);
}

TEST_F(VideoEditorSceneControllerTest, EditsReachTheStateAndTypedSizesMustBeNumbers)
{
    controller.sync(presented("/movies/a.mov"));
    VideoEditorModel& model = *controller.model();
    controller.applyDimensionPreset(VideoDimensionPreset::p1080);
    // Choosing a preset also writes its size into the custom size, so a change to custom starts
    // from the size last shown.
    EXPECT_EQ(model.editState().customSize, (QSizeF {1080, 608}));
    controller.applyDimensionPreset(VideoDimensionPreset::custom);
    EXPECT_EQ(model.widthText(), "1080");
    // Each is refused as a whole, with no part of it used: a stray letter, no text, spaces, a sign
    // alone, and a number too large for 64 bits.
    for (const char* ignored : {"12a", "", " 1280", "1 280", "+", "99999999999999999999"}) {
        controller.updateWidth(QString::fromLatin1(ignored));
        EXPECT_EQ(model.widthText(), "1080") << ignored;
    }
    controller.updateWidth("1280");
    EXPECT_EQ(model.editState().dimensionPreset, VideoDimensionPreset::custom);
    EXPECT_EQ(model.dimensionsSummaryText(), "1280 x 720 (Custom)");
    // A leading plus still makes a number. The height decides now: 360 x 1920 / 1080 = 640.
    controller.updateHeight("+360");
    EXPECT_EQ(model.dimensionsSummaryText(), "640 x 360 (Custom)");
    // At least 2 high; the width follows the aspect, then both are made even.
    controller.updateHeight("-4");
    EXPECT_EQ(model.dimensionsSummaryText(), "4 x 2 (Custom)");
    controller.setQuality(0.2);
    controller.setAudioMode(VideoAudioMode::customVolume);
    controller.setVolume(1.5);
    EXPECT_EQ(model.editState().qualityLabel(), "Low");
    EXPECT_EQ(model.editState().audioMode, VideoAudioMode::customVolume);
    EXPECT_EQ(model.editState().volumeMultiplier, 1.5);
}

// The size fields as a person types into them, a key at a time: nothing changes until the field is committed.
TEST_F(VideoEditorSceneControllerTest, TypedSizesApplyWhenTheFieldIsCommitted)
{
    controller.sync(presented("/movies/a.mov"));
    VideoEditorModel& model = *controller.model();
    // Both fields work on the same controller, so committing one also changes what the other
    // shows.
    VideoSizeField width(controller, VideoSizeField::Side::width);
    VideoSizeField height(controller, VideoSizeField::Side::height);
    struct Case { VideoSizeField* field; QString typed; QString width; QString height; VideoDimensionPreset preset; };
    // The rows build on each other: 36a keeps the 640 x 360 left by the row before it.
    const Case cases[] = {
        {&width, "1280", "1280", "720", VideoDimensionPreset::custom},
        // The typed width is made even as well.
        {&width, "1281", "1280", "720", VideoDimensionPreset::custom},
        {&height, "360", "640", "360", VideoDimensionPreset::custom},
        // Not a number: the size stays, the field shows it again.
        {&height, "36a", "640", "360", VideoDimensionPreset::custom},
        {&width, "1", "2", "2", VideoDimensionPreset::custom},
    };
    for (const Case& c : cases) {
        const VideoEditState before = model.editState();
        QString typed;
        for (const QChar key : c.typed) {
            typed += key;
            c.field->edit(typed);
            EXPECT_EQ(c.field->text(), typed) << "the field keeps what is typed";
            EXPECT_EQ(model.editState().customSize, before.customSize) << "nothing applies while typing " << typed.toStdString();
        }
        EXPECT_TRUE(c.field->isEditing());
        // True says that an edit was ended, not that its text was taken: 36a and an emptied field
        // give true as well, while a field nobody typed in gives false.
        EXPECT_TRUE(c.field->commit()) << c.typed.toStdString();
        EXPECT_FALSE(c.field->isEditing());
        EXPECT_EQ(width.text(), c.width) << c.typed.toStdString();
        EXPECT_EQ(height.text(), c.height) << c.typed.toStdString();
        EXPECT_EQ(model.editState().dimensionPreset, c.preset) << c.typed.toStdString();
    }
    // A field left without typing changes nothing, even on a preset's size.
    controller.applyDimensionPreset(VideoDimensionPreset::p720);
    EXPECT_FALSE(width.commit());
    EXPECT_EQ(model.editState().dimensionPreset, VideoDimensionPreset::p720);
    EXPECT_EQ(width.text(), "720");
    // Emptied and left, a field shows the size again.
    width.edit({});
    EXPECT_TRUE(width.commit());
    EXPECT_EQ(width.text(), "720");
}

TEST_F(VideoEditorSceneControllerTest, ConvertStartsOneExportAndCompletesItsSession)
{
    std::vector<RecordingResult> completions;
    controller.attachWindow(&window);
    controller.sync(presented("/movies/a.mov", &completions));
    controller.setQuality(0.9);
    controller.convert();
    // Comes before the event loop has turned again, so the first call has to mark the export as
    // running by itself; otherwise two exports would start.
    controller.convert();
    settle();
    ASSERT_EQ(exporter.pending.size(), 1u);
    EXPECT_TRUE(controller.model()->isExporting());
    EXPECT_EQ(exporter.pending[0]->state.quality, 0.9);
    // Progress goes through the shared control: the exporter stores a fraction there and the
    // controller brings it to the model a little later, hence the wait.
    exporter.pending[0]->control->fraction.store(0.5);
    ASSERT_TRUE(settleUntil([&] { return controller.model()->exportProgress() == 0.5; }));
    exporter.pending[0]->finish(VideoEditResult {"/movies/a Edited.mov", QImage(4, 4, QImage::Format_RGB32), 4.5, true}, {});
    // After the completion the rest is checked without another wait, so emptying the store,
    // closing the window and dropping the model must belong to the same run of events.
    ASSERT_TRUE(settleUntil([&] { return !completions.empty(); }));
    EXPECT_EQ(completions[0].filePath, "/movies/a Edited.mov");
    EXPECT_EQ(completions[0].duration, 4.5);
    EXPECT_TRUE(completions[0].hadMicrophoneTrack);
    EXPECT_FALSE(store.currentSession().has_value());
    EXPECT_EQ(window.closes, 1);
    EXPECT_EQ(controller.model(), nullptr);
    EXPECT_TRUE(alerts.warnings.isEmpty());
}

TEST_F(VideoEditorSceneControllerTest, AFailedExportKeepsTheSessionAndSaysWhy)
{
    controller.attachWindow(&window);
    controller.sync(presented("/movies/a.mov"));
    controller.applyDimensionPreset(VideoDimensionPreset::p480);
    controller.convert();
    settle();
    exporter.pending[0]->finish(std::nullopt, QString::fromLatin1(VideoExportError::trimRangeEmpty));
    ASSERT_TRUE(settleUntil([&] { return !alerts.warnings.isEmpty(); }));
    // The reason given to finish comes last, behind the words of the RecordingError and those for
    // a failed convert.
    EXPECT_EQ(alerts.warnings, (QStringList {"Convert failed: Recording failed: Trim range is empty."}));
    ASSERT_NE(controller.model(), nullptr);
    EXPECT_FALSE(controller.model()->isExporting());
    EXPECT_EQ(controller.model()->editState().dimensionPreset, VideoDimensionPreset::p480);
    EXPECT_TRUE(store.currentSession().has_value());
    EXPECT_EQ(window.closes, 0);
    // And it can convert again.
    controller.convert();
    settle();
    EXPECT_EQ(exporter.pending.size(), 2u);
}

TEST_F(VideoEditorSceneControllerTest, AnOlderExportNeverCompletesOrClosesANewerSession)
{
    std::vector<RecordingResult> first, second;
    controller.attachWindow(&window);
    controller.sync(presented("/movies/a.mov", &first));
    controller.convert();
    settle();
    // A new edit request arrives while the first export runs.
    controller.sync(presented("/movies/b.mov", &second));
    // The flag is that of the new session's model, so the first export, still waiting in the fake,
    // doesn't keep b from being converted.
    EXPECT_FALSE(controller.model()->isExporting());
    exporter.pending[0]->finish(VideoEditResult {"/movies/a Edited.mov", {}, 1, false}, {});
    // Nothing is expected to happen, so there is no condition to wait for; 20 ms leaves room for
    // several of the fake's 1 ms looks.
    settle(20);
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(window.closes, 0);
    ASSERT_TRUE(store.currentSession().has_value());
    EXPECT_EQ(store.currentSession()->source.originalPath, "/movies/b.mov");
    EXPECT_EQ(controller.model()->source().originalPath, "/movies/b.mov");
}

TEST_F(VideoEditorSceneControllerTest, CancelDuringAConvertStopsItAndKeepsTheEditor)
{
    std::vector<RecordingResult> completions;
    controller.attachWindow(&window);
    controller.sync(presented("/movies/a.mov", &completions));
    controller.applyDimensionPreset(VideoDimensionPreset::p480);
    controller.convert();
    settle();
    ASSERT_EQ(exporter.pending.size(), 1u);
    // Cancel depends on what is going on: during an export it only raises the flag on the shared
    // control, otherwise it ends the edit. The fake doesn't watch that flag, so the export lasts
    // until the test finishes it.
    controller.cancel();
    EXPECT_TRUE(exporter.pending[0]->control->cancelled.load());
    EXPECT_EQ(window.closes, 0);
    EXPECT_TRUE(store.currentSession().has_value());
    // The export stops, and leaves its file behind it, before the editor takes another Convert.
    EXPECT_TRUE(controller.model()->isExporting());
    exporter.pending[0]->finish(std::nullopt, QString::fromLatin1(VideoExportError::cancelled));
    ASSERT_TRUE(settleUntil([&] { return !controller.model()->isExporting(); }));
    EXPECT_EQ(controller.model()->exportProgress(), 0);
    EXPECT_EQ(controller.model()->editState().dimensionPreset, VideoDimensionPreset::p480);
    EXPECT_TRUE(alerts.warnings.isEmpty()) << "a stop the person asked for is no failure";
    EXPECT_TRUE(completions.empty());
    controller.convert();
    settle();
    EXPECT_EQ(exporter.pending.size(), 2u);
    // Without a convert, Cancel ends the edit.
    exporter.pending[1]->control->cancelled.store(true);
    exporter.pending[1]->finish(std::nullopt, QString::fromLatin1(VideoExportError::cancelled));
    settle(20);
    controller.cancel();
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(store.currentSession().has_value());
    EXPECT_EQ(alerts.stopConversionQuestions, 0);
}

TEST_F(VideoEditorSceneControllerTest, ClosingDuringAConvertAsksWhetherToKeepConverting)
{
    // Each row pairs an answer with a moment for the movie to be written, either while the
    // question is up or after it. Whether the movie is kept follows from the answer alone.
    struct Case
    {
        const char* name;
        int answer;
        bool finishesWhileAsked;
        bool movieKept;
    };
    const Case cases[] = {
        {"keep converting: the window stays and the movie comes", AlertPresenting::firstButtonReturn, false, true},
        {"stop and discard: the edit ends without a movie", AlertPresenting::secondButtonReturn, false, false},
        {"stop, the movie written meanwhile: it waits for the answer and is dropped", AlertPresenting::secondButtonReturn,
         true, false},
        {"keep converting, the movie written meanwhile: it waits for the answer, then comes",
         AlertPresenting::firstButtonReturn, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exporter.pending.clear();
        window.closes = 0;
        alerts.stopConversionQuestions = 0;
        std::vector<RecordingResult> completions;
        controller.attachWindow(&window);
        controller.sync(presented("/movies/a.mov", &completions));
        controller.convert();
        settle();
        ASSERT_EQ(exporter.pending.size(), 1u);
        // Refers into the vector, so nothing may be added to pending while it is in use; a single
        // convert in each round keeps to that.
        const auto& pending = exporter.pending[0];
        const VideoEditResult movie {"/movies/a Edited.mov", {}, 10, true};
        alerts.stopConversionAnswer = c.answer;
        // Written while the question is up, the movie waits for its answer: no completion, and the window stays.
        bool waitedForTheAnswer = false;
        // Runs in the middle of windowShouldClose and turns the event loop there, as an open
        // dialog does. It refers to locals of this round, so it may run only within the round; the
        // next round replaces it.
        alerts.whileAskingToStopConversion = [&] {
            if (c.finishesWhileAsked) {
                pending->finish(movie, {});
                // The export must get as far as its keep check and rest there, since the answer
                // decides whether the written movie is reported or dropped.
                waitedForTheAnswer = settleUntil([&] { return pending->waitsForKeepCheck; }) && completions.empty()
                    && window.closes == 0;
            }
        };
        // The close button: refused as such in every case.
        EXPECT_FALSE(controller.windowShouldClose());
        EXPECT_EQ(alerts.stopConversionQuestions, 1);
        EXPECT_EQ(waitedForTheAnswer, c.finishesWhileAsked);
        // An export still under way ends now: written when it goes on, stopped otherwise.
        if (!c.finishesWhileAsked)
            pending->finish(pending->control->cancelled.load() ? std::nullopt : std::optional(movie),
                            QString::fromLatin1(VideoExportError::cancelled));
        settle(20);
        ASSERT_EQ(completions.size(), c.movieKept ? 1u : 0u);
        if (c.movieKept) {
            EXPECT_EQ(completions[0].filePath, "/movies/a Edited.mov");
        }
        EXPECT_EQ(window.closes, 1) << "the window closes once, after the movie or at once";
        EXPECT_FALSE(store.currentSession().has_value());
        EXPECT_EQ(controller.model(), nullptr);
        EXPECT_TRUE(alerts.warnings.isEmpty());
    }
    // A close with nothing converting asks nothing.
    alerts.stopConversionQuestions = 0;
    controller.sync(presented("/movies/b.mov"));
    // False again although nothing is asked, because here too the controller ends the session
    // itself instead of leaving that to the caller.
    EXPECT_FALSE(controller.windowShouldClose());
    EXPECT_EQ(alerts.stopConversionQuestions, 0);
    EXPECT_FALSE(store.currentSession().has_value());
}

TEST_F(VideoEditorSceneControllerTest, DiscardingEndsTheEditAndItsExport)
{
    std::vector<RecordingResult> completions;
    controller.attachWindow(&window);
    controller.sync(presented("/movies/a.mov", &completions));
    controller.convert();
    settle();
    // Unlike cancel, discard doesn't keep the editor while an export runs: session and model go at
    // once, and the export is told to stop through its control. Its late end must then bring
    // neither a completion nor a warning.
    controller.discard();
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(store.currentSession().has_value());
    EXPECT_EQ(controller.model(), nullptr);
    EXPECT_TRUE(exporter.pending[0]->control->cancelled.load());
    exporter.pending[0]->finish(std::nullopt, QString::fromLatin1(VideoExportError::cancelled));
    settle(20);
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(alerts.warnings.isEmpty());
    // Without a window the display is cleared by the controller itself.
    controller.attachWindow(nullptr);
    controller.sync(presented("/movies/b.mov", &completions));
    controller.cancel();
    EXPECT_EQ(controller.model(), nullptr);
    EXPECT_FALSE(store.currentSession().has_value());
    EXPECT_TRUE(completions.empty());
}

TEST_F(VideoEditorSceneControllerTest, APlayerThatCannotStartLeavesTheEditorUsable)
{
    // A second controller on the same store, exporter and alerts, whose factory throws instead of
    // making a player. sync has to catch that, keep the message for playerFailure and still show
    // the model.
    VideoEditorSceneController withoutPlayer {store, exporter, alerts, []() -> std::unique_ptr<MoviePlayer> {
        throw MediaError(MediaError::Kind::moduleUnavailable, "no libmpv");
    }};
    withoutPlayer.sync(presented("/movies/a.mov"));
    ASSERT_NE(withoutPlayer.model(), nullptr);
    EXPECT_EQ(withoutPlayer.player(), nullptr);
    EXPECT_EQ(withoutPlayer.playerFailure(), "no libmpv");
    EXPECT_FALSE(withoutPlayer.model()->canTrim());
    // Converting needs only the source and the state, so it must start without a player.
    withoutPlayer.convert();
    settle();
    EXPECT_EQ(exporter.pending.size(), 1u);
}
